// The failure of a business rule of the till (an empty bill, overpayment, credit without
// a customer). Its message is the Urdu text, translated only where it is shown.
#pragma once

#include <stdexcept>

namespace quendrix {

class BusinessRuleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace quendrix
