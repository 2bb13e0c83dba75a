// The demo shop that `velmora-site --demo` starts with.
#pragma once

#include <string>

#include "site/site_store.h"

namespace quendrix::site {

struct DemoAccess {
    std::string businessCode;  // "DEMO"
    std::string pairCode;
    std::string login;  // one business, no two-step code
    std::string password;
    std::string ownerLogin;  // two businesses and a two-step code
    std::string ownerPassword;
    std::string twoFactorSecret;  // base32, for an authenticator app
};

// Seeds the shop; empty `password` or `pairCode` are made at random.
DemoAccess seedDemo(SiteStore& store, const std::string& password, const std::string& pairCode,
                    int pairUses);

}  // namespace quendrix::site
