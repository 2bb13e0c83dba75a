// A customer's account as the till knows it: the bills of this device and those synced in
// from the website, each with its credit. Payments taken on the website are not known here
// unless they come in by sync. Plain functions over a LocalStore; call them from the thread
// that owns it.
#pragma once

#include <string>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

struct CustomerBill {
    std::string saleId;
    std::string number;
    Json soldAt;  // as stored (readStoredTime reads it)
    bool isReturn = false;
    double total = 0;   // grand total
    double credit = 0;  // due total; a return's gives credit back
    bool here = false;  // numbered by this device, else from the website or another till
};

// The customer's bills, latest first. Throws StoreError.
std::vector<CustomerBill> customerBills(LocalStore& store, const std::string& customerId);

}  // namespace quendrix
