// The name-based record id of a milk delivery: the same subscription, day and shift
// give the same id on every device. Pure function, any thread.
#pragma once

#include <string>
#include <string_view>

namespace quendrix {

// UUID version 5 (SHA-1, URL namespace) of "milk:" + subscriptionId + "|" + day +
// "|" + shift, in canonical lower-case text.
std::string deliveryId(std::string_view subscriptionId, std::string_view day,
                       std::string_view shift);

// UUID version 5 of any name under the URL namespace; exposed for the test vectors.
std::string urlNamespaceUuidV5(std::string_view name);

}  // namespace quendrix
