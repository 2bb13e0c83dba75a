// The stand-in website's state over its own SQLite file: businesses, accounts, devices and
// tokens, the change feed, mutations and panel links. Every method is thread-safe.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "site/site_db.h"
#include "site/throttle.h"

namespace quendrix::site {

using Json = nlohmann::ordered_json;

// What a device API call answers: an HTTP status and a JSON body.
struct Answer {
    int status = 200;
    Json body = Json::object();
    int64_t retryAfterSeconds = 0;  // sent as Retry-After when above 0
};

Answer errorAnswer(int status, const std::string& message, Json errors = Json::object());

struct Business {
    int64_t bid = 0;  // internal row id
    std::string id;   // public id
    std::string code;
    std::string name;
    Json record;  // what devices receive as `business`
};

struct AccountInput {
    std::string name;
    std::string email;   // may be empty
    std::string mobile;  // may be empty
    std::string password;
    std::string twoFactorSecret;  // base32 key of the time-based code; empty: no two-step sign-in
    std::vector<std::string> businessCodes;
};

struct DeviceAuth {
    std::string deviceId;  // the server's id of the device record
    int64_t bid = 0;
};

// One change written by the site itself (seed, demo, admin).
struct ChangeInput {
    std::string entity;
    std::string id;
    Json data = Json::object();
    bool deleted = false;
};

struct PanelPage {
    std::string page;
    std::string inapp;
    std::string businessName;
};

struct SeedResult {
    int64_t count = 0;
    int64_t firstVersion = 0;
    int64_t lastVersion = 0;
    std::string idPrefix;
};

class SiteStore {
  public:
    explicit SiteStore(const std::string& path);

    // Businesses and accounts.
    Business createBusiness(const std::string& code, const std::string& name,
                            const Json& extra = Json::object());
    std::optional<Business> findBusiness(const std::string& code);
    std::vector<Business> businesses();
    // Throws std::invalid_argument with a reason the caller can show.
    std::string createAccount(const AccountInput& input);
    // A new one-time pairing code (or `code` when given) for the business.
    std::string createPairCode(int64_t bid, const std::string& code = {}, int uses = 1,
                               int64_t ttlSeconds = 24 * 3600);

    // The code that the account's two-step key gives now. With `moveOnWhenUsed`, a code that was
    // already taken moves the site's clock on to the next step (tests). Throws
    // std::invalid_argument for an unknown login or one without a time-based code.
    std::string currentTwoStepCode(const std::string& login, bool moveOnWhenUsed);

    // Device API. `address` is the peer's, for the throttling of guesses.
    Answer pairDevice(const Json& body, const std::string& address);
    Answer signIn(const Json& body, const std::string& address);
    std::optional<DeviceAuth> authenticate(const std::string& token);
    Answer push(const DeviceAuth& device, const Json& body);
    // The pull answer as JSON text, written directly for speed.
    std::string pull(const DeviceAuth& device, int64_t cursor, int64_t limit);
    Answer panelLink(const DeviceAuth& device, const Json& body, const std::string& siteOrigin);
    // Consumes a one-time panel address; none when unknown, used or expired.
    std::optional<PanelPage> openPanelLink(const std::string& secret);

    // Site-side writes and test inspection.
    std::vector<int64_t> writeChanges(int64_t bid, const std::vector<ChangeInput>& changes);
    SeedResult seed(int64_t bid, int64_t count, const std::string& entity, int64_t deleteEvery);
    int revokeDevices(const std::string& deviceId, int64_t bid);
    Json devices(int64_t bid);
    Json records(int64_t bid, const std::string& entity, bool withDeleted);
    Json mutations(int64_t bid, const std::string& entity, const std::string& status);
    Json feedStats(int64_t bid);

  private:
    void openSchema();
    // The one writer of the feed: appends the changes, in order, to the business's feed under
    // its next versions and makes each the record's current state (a deletion keeps `{}`);
    // returns the versions. The caller holds the lock and an open transaction.
    std::vector<int64_t> appendChanges(int64_t bid, const std::vector<ChangeInput>& changes);
    // Takes `typed` when it is the account's two-step code (each time-based code once).
    bool takeTwoStepCode(int64_t aid, const std::string& stored, const std::string& typed);
    Answer link(int64_t bid, const std::optional<int64_t>& accountId, const Json& body);
    Json accountRecord(int64_t accountId);
    Json pushOne(const DeviceAuth& device, const Json& mutation);
    std::optional<Business> businessByBid(int64_t bid);

    Db m_db;
    Throttle m_throttle;
};

// The panel pages a device may ask for, with the names they are shown under.
std::optional<std::string> panelPageTitle(const std::string& page);
// True for "scheme://host[:port]" with nothing else.
bool isOrigin(const std::string& text);

}  // namespace quendrix::site
