// Schema, businesses, accounts, pairing, sign-in and device tokens.
#include "site/site_store.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "site/crypto.h"
#include "site/site_time.h"
#include "site/two_step_code.h"

namespace quendrix::site {
namespace {

// How long the ticket from signIn() stays good. An account with several businesses gets one after
// its password is accepted, and has ten minutes to choose a business before it must sign in again.
constexpr int64_t kTicketSeconds = 600;
// The schema's version in PRAGMA user_version: 1 numbers each business's feed on its own.
constexpr int kSchemaVersion = 1;
// Guessing: an account's password or two-step code, a pairing code from one address, and any
// sign-in from one address (a shop's address may serve many people, so it gets more room).
constexpr ThrottlePolicy kAccountGuesses{5, 10, 30, 900};
constexpr ThrottlePolicy kPairingGuesses{5, 10, 30, 900};
constexpr ThrottlePolicy kAddressGuesses{20, 40, 30, 900};
// Marks a stored two_factor value as a base32 key rather than the hash of a fixed code.
// createAccount() writes it and timeBasedKey() looks for it, so changing the text would make
// stored keys read as hashes.
constexpr const char* kTimeBasedPrefix = "totp$";
// Given both for an unknown login and for a wrong password, so the wording does not show which
// logins exist.
constexpr const char* kWrongLogin = "The login or password is wrong.";
constexpr const char* kBadPairCode =
    "This pairing code is not valid, has expired or was already used.";

// Run at each opening. IF NOT EXISTS leaves present tables as they are, so a column added here
// does not reach an existing file: that also needs an upgrade step in openSchema() and a higher
// kSchemaVersion. Tickets, pairing codes and device tokens are stored as hashes. token_hash is
// UNIQUE, yet many revoked devices can share NULL, since SQLite treats NULLs as distinct.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS business(
  bid INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL, record TEXT NOT NULL, next_prefix INTEGER NOT NULL DEFAULT 1,
  last_version INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS account(
  aid INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  email TEXT UNIQUE, mobile TEXT UNIQUE, password TEXT NOT NULL, two_factor TEXT,
  two_factor_step INTEGER);
CREATE TABLE IF NOT EXISTS membership(
  aid INTEGER NOT NULL, bid INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(aid, bid));
CREATE TABLE IF NOT EXISTS ticket(
  hash TEXT PRIMARY KEY, aid INTEGER NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS pair_code(
  hash TEXT PRIMARY KEY, bid INTEGER NOT NULL, uses_left INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS device(
  id TEXT PRIMARY KEY, bid INTEGER NOT NULL, device_uid TEXT NOT NULL, aid INTEGER,
  kind TEXT NOT NULL, name TEXT NOT NULL, platform TEXT NOT NULL, app_version TEXT NOT NULL,
  doc_prefix TEXT NOT NULL, token_hash TEXT UNIQUE, linked_at TEXT NOT NULL, revoked_at TEXT,
  UNIQUE(bid, device_uid));
CREATE TABLE IF NOT EXISTS record(
  bid INTEGER NOT NULL, entity TEXT NOT NULL, record_id TEXT NOT NULL,
  version INTEGER NOT NULL, deleted INTEGER NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY(bid, entity, record_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS feed(
  bid INTEGER NOT NULL, version INTEGER NOT NULL, entity TEXT NOT NULL,
  record_id TEXT NOT NULL, deleted INTEGER NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY(bid, version)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS mutation(
  bid INTEGER NOT NULL, mutation_id TEXT NOT NULL, device_id TEXT, entity TEXT,
  record_id TEXT, status TEXT NOT NULL, error TEXT, version INTEGER, payload TEXT NOT NULL,
  received_at TEXT NOT NULL, PRIMARY KEY(bid, mutation_id));
CREATE TABLE IF NOT EXISTS panel_link(
  hash TEXT PRIMARY KEY, bid INTEGER NOT NULL, device_id TEXT NOT NULL, page TEXT NOT NULL,
  inapp TEXT NOT NULL, expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
)sql";

// A file written before each business had its own feed numbers: one sequence numbered the
// changes of all businesses. Each business's feed keeps its numbers (so the cursors that tills
// hold stay right) and goes on from its own highest.
const char* kOwnFeedNumbers = R"sql(
ALTER TABLE business ADD COLUMN last_version INTEGER NOT NULL DEFAULT 0;
ALTER TABLE account ADD COLUMN two_factor_step INTEGER;
CREATE TABLE feed_new(
  bid INTEGER NOT NULL, version INTEGER NOT NULL, entity TEXT NOT NULL,
  record_id TEXT NOT NULL, deleted INTEGER NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY(bid, version)) WITHOUT ROWID;
INSERT INTO feed_new SELECT bid, version, entity, record_id, deleted, data FROM feed;
DROP TABLE feed;
ALTER TABLE feed_new RENAME TO feed;
UPDATE business SET last_version =
  (SELECT coalesce(max(version), 0) FROM feed WHERE feed.bid = business.bid);
)sql";

// Narrows the half-open range [b, e) from both ends. For text that is all blanks the two meet and
// the result is empty, which callers treat as not given.
std::string trim(const std::string& s) {
    // The parameter is unsigned because std::isspace is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// An absent key and a value of another type both read as empty text. A body with "login": 5 is
// therefore answered like one without a login, instead of throwing from get().
std::string textField(const Json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Mobile numbers are kept as digits in the national form: "+92 300 1234567" -> "03001234567".
std::string normalizeMobile(const std::string& text) {
    // An empty result means "not a mobile number": one character other than a digit or the usual
    // separators rejects the whole text instead of being skipped, so a mistyped login cannot turn
    // into someone's number.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits.push_back(c);
        else if (c != ' ' && c != '-' && c != '+' && c != '(' && c != ')')
            return {};
    }
    // Only the 12-digit form starting with 92 is rewritten. "+92 300 1234567" leaves 923001234567,
    // whose first two digits give way to a 0. An 11-digit national number that starts with 92 is
    // left alone by the length test.
    if (digits.size() == 12 && digits.rfind("92", 0) == 0) digits = "0" + digits.substr(2);
    return digits;
}

// An "@" decides which kind of login it is. The results must have the same form that
// createAccount() stores, because accounts are then looked up by plain equality.
std::string normalizeLogin(const std::string& login) {
    std::string t = trim(login);
    if (t.find('@') != std::string::npos) return lower(t);
    return normalizeMobile(t);
}

std::string cut(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(0, n); }

// A two-step code as typed: blanks removed ("123 456"); a number from a numeric field gets back
// the leading zeros it lost.
std::string typedTwoStepCode(const Json& code) {
    // Stays empty for null, negative numbers, fractions and other types; signIn() then asks for
    // the code instead of counting a wrong guess.
    std::string typed;
    if (code.is_string()) {
        for (char c : code.get<std::string>()) {
            if (!std::isspace(static_cast<unsigned char>(c))) typed.push_back(c);
        }
    } else if (code.is_number_unsigned()) {
        typed = std::to_string(code.get<uint64_t>());
        // If kTwoStepDigits is 6, the number 4217 becomes "004217". Codes sent as text are not
        // padded, so a short one stays short.
        if (typed.size() < static_cast<size_t>(kTwoStepDigits)) {
            typed.insert(0, static_cast<size_t>(kTwoStepDigits) - typed.size(), '0');
        }
    }
    return typed;
}

// The key of a stored time-based two-step secret; none for the hash of a fixed code.
std::optional<std::string> timeBasedKey(const std::string& stored) {
    // rfind() from position 0 can match only at the very start, so this is a starts-with test.
    const std::string_view prefix = kTimeBasedPrefix;
    if (stored.rfind(prefix, 0) != 0) return std::nullopt;
    auto key = base32Decode(std::string_view(stored).substr(prefix.size()));
    // Damage has to throw. Returning no key would make takeTwoStepCode() treat the value as a
    // password hash, and currentTwoStepCode() report that the account has no time-based code.
    if (!key) throw DbError("a stored two-step secret is damaged");
    return key;
}

// Builds the 429 answer with the wait in words for people and in seconds for programs. Minutes are
// rounded up so that nobody is told to return too early: 90 gives "90 seconds", while 150 gives
// (150 + 59) / 60 = 3 minutes.
Answer tooManyTries(int64_t waitSeconds) {
    std::string when = waitSeconds == 1    ? "1 second"
                       : waitSeconds < 120 ? std::to_string(waitSeconds) + " seconds"
                                           : std::to_string((waitSeconds + 59) / 60) + " minutes";
    Answer a = errorAnswer(429, "Too many wrong tries. Try again in " + when + ".");
    a.body["retry_after"] = waitSeconds;
    a.retryAfterSeconds = waitSeconds;
    return a;
}

Json businessRecord(const Stmt& s, int column) {
    // Parsing runs with exceptions off, so one unreadable stored record becomes an empty object
    // and the rest of a list can still be returned.
    Json r = Json::parse(s.view(column), nullptr, false);
    return r.is_discarded() ? Json::object() : r;
}

}  // namespace

// errors maps a field name to a list of messages for it. The key is left out of the body when
// there are none, so a client can tell a field error from a general one by its presence.
Answer errorAnswer(int status, const std::string& message, Json errors) {
    Answer a;
    a.status = status;
    a.body["message"] = message;
    if (!errors.empty()) a.body["errors"] = std::move(errors);
    return a;
}

SiteStore::SiteStore(const std::string& path) : m_db(path) { openSchema(); }

// Brings the file to kSchemaVersion or throws. A new file gets its tables from kSchema alone; an
// older one is upgraded first. Tables and version number are committed together, so the number
// cannot run ahead of the tables it describes.
void SiteStore::openSchema() {
    std::lock_guard lock(m_db.mutex());
    // Outside the transaction on purpose: SQLite cannot switch to WAL mode while one is open.
    m_db.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    auto v = m_db.prepare("PRAGMA user_version");
    const int64_t version = v.step() ? v.integer(0) : 0;
    v.run();  // done with it: a statement under way would hold the tables the change drops
    // Refused before a table is touched, since this code does not know what a later layout holds.
    if (version > kSchemaVersion) {
        throw DbError("this database was written by a newer velmora-site");
    }
    Transaction tx(m_db);
    // user_version is 0 both in a brand-new file and in one from before versions were kept. Only
    // the presence of the business table tells them apart, and the upgrade's ALTER statements
    // would fail on a file without it.
    auto tables = m_db.prepare("SELECT count(*) FROM sqlite_master WHERE name = 'business'");
    const bool written = tables.step() && tables.integer(0) > 0;
    tables.run();
    if (written && version < 1) m_db.exec(kOwnFeedNumbers);
    m_db.exec(kSchema);
    m_db.exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    tx.commit();
}

Business SiteStore::createBusiness(const std::string& code, const std::string& name,
                                   const Json& extra) {
    if (code.empty() || code.size() > 40) throw std::invalid_argument("a business needs a code");
    if (name.empty()) throw std::invalid_argument("a business needs a name");
    std::lock_guard lock(m_db.mutex());
    // Looks first to give a readable message. The lock is held through the insert, so no other
    // caller of this store can take the code in between.
    if (m_db.prepare("SELECT 1 FROM business WHERE code = ?").bind(1, code).step()) {
        throw std::invalid_argument("a business with the code " + code + " exists already");
    }
    Business b;
    b.id = newUuid();
    b.code = code;
    b.name = name;
    b.record = Json{{"id", b.id}, {"code", code}, {"name", name}};
    // Extra entries are laid over the basic ones in the record alone; the code and name columns
    // keep the arguments. link() later hands this record to the device as "business".
    for (auto& [k, v] : extra.items()) b.record[k] = v;
    m_db.prepare("INSERT INTO business(id, code, name, record) VALUES(?, ?, ?, ?)")
        .bind(1, b.id)
        .bind(2, code)
        .bind(3, name)
        .bind(4, b.record.dump())
        .run();
    // bid is an INTEGER PRIMARY KEY, so it is the row's own rowid. It must be read before the lock
    // is released, or another insert on the connection could change the answer.
    b.bid = m_db.lastInsertId();
    return b;
}

std::optional<Business> SiteStore::findBusiness(const std::string& code) {
    std::lock_guard lock(m_db.mutex());
    auto s = m_db.prepare("SELECT bid, id, code, name, record FROM business WHERE code = ?");
    s.bind(1, code);
    if (!s.step()) return std::nullopt;
    return Business{s.integer(0), s.text(1), s.text(2), s.text(3), businessRecord(s, 4)};
}

// Takes no lock of its own: link() calls it while its caller holds the database mutex. A new
// caller must hold it too.
std::optional<Business> SiteStore::businessByBid(int64_t bid) {
    auto s = m_db.prepare("SELECT bid, id, code, name, record FROM business WHERE bid = ?");
    s.bind(1, bid);
    if (!s.step()) return std::nullopt;
    return Business{s.integer(0), s.text(1), s.text(2), s.text(3), businessRecord(s, 4)};
}

std::vector<Business> SiteStore::businesses() {
    std::lock_guard lock(m_db.mutex());
    std::vector<Business> out;
    auto s = m_db.prepare("SELECT bid, id, code, name, record FROM business ORDER BY bid");
    while (s.step()) {
        out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), businessRecord(s, 4)});
    }
    return out;
}

// Checks and normalizes the input, hashes the password, then does the lookups and inserts in one
// transaction, so an unknown business code or a taken login leaves no half-made account. Returns
// the new account's public id, not its aid.
std::string SiteStore::createAccount(const AccountInput& input) {
    std::string email = lower(trim(input.email));
    std::string mobile = input.mobile.empty() ? std::string() : normalizeMobile(input.mobile);
    if (email.empty() && mobile.empty()) {
        throw std::invalid_argument("an account needs an e-mail address or a mobile number");
    }
    // A number that was given but cannot be read is refused even when the e-mail address alone
    // would do. Otherwise the account would be made without a login its owner expects to work.
    if (!input.mobile.empty() && mobile.empty()) {
        throw std::invalid_argument("the mobile number is not valid");
    }
    if (!email.empty() && email.find('@') == std::string::npos) {
        throw std::invalid_argument("the e-mail address is not valid");
    }
    if (input.password.empty()) throw std::invalid_argument("an account needs a password");
    std::optional<std::string> twoFactor;
    if (!input.twoFactorSecret.empty()) {
        auto key = base32Decode(input.twoFactorSecret);
        // RFC 4226 asks for a key of at least 128 bits.
        if (!key || key->size() < 16) {
            throw std::invalid_argument("a two-step secret is base32 text of at least 16 bytes");
        }
        // Stored as encoded again from the decoded bytes, not as typed, behind the prefix that
        // timeBasedKey() expects.
        twoFactor = kTimeBasedPrefix + base32Encode(*key);
    }
    // Hashing is slow on purpose; do it before taking the lock.
    std::string password = hashPassword(input.password);

    std::lock_guard lock(m_db.mutex());
    Transaction tx(m_db);
    std::vector<int64_t> bids;
    for (const auto& code : input.businessCodes) {
        auto s = m_db.prepare("SELECT bid FROM business WHERE code = ?");
        s.bind(1, code);
        if (!s.step()) throw std::invalid_argument("there is no business " + code);
        bids.push_back(s.integer(0));
    }
    if ((!email.empty() &&
         m_db.prepare("SELECT 1 FROM account WHERE email = ?").bind(1, email).step()) ||
        (!mobile.empty() &&
         m_db.prepare("SELECT 1 FROM account WHERE mobile = ?").bind(1, mobile).step())) {
        throw std::invalid_argument("an account with this login exists already");
    }
    std::string id = newUuid();
    // A missing e-mail address or mobile number goes in as NULL, not as empty text. Both columns
    // are UNIQUE, which allows many NULLs but just one empty string, so a second account without
    // an e-mail address would otherwise be refused.
    m_db.prepare(
            "INSERT INTO account(id, name, email, mobile, password, two_factor) "
            "VALUES(?, ?, ?, ?, ?, ?)")
        .bind(1, id)
        .bind(2, input.name.empty() ? (email.empty() ? mobile : email) : input.name)
        .bind(3, email.empty() ? std::optional<std::string>() : email)
        .bind(4, mobile.empty() ? std::optional<std::string>() : mobile)
        .bind(5, password)
        .bind(6, twoFactor)
        .run();
    int64_t aid = m_db.lastInsertId();
    // Keeps the order in which the businesses were given, and signIn() lists them by it. A
    // repeated code is ignored but still uses a number: A, A, B is stored as A with 0 and B with
    // 2, which leaves the order right.
    int64_t seq = 0;
    for (int64_t bid : bids) {
        m_db.prepare("INSERT OR IGNORE INTO membership(aid, bid, seq) VALUES(?, ?, ?)")
            .bind(1, aid)
            .bind(2, bid)
            .bind(3, seq++)
            .run();
    }
    tx.commit();
    return id;
}

// Stores the hash and returns the plain code, which cannot be read back from the database
// afterwards, so the caller must show or keep it now.
std::string SiteStore::createPairCode(int64_t bid, const std::string& code, int uses,
                                      int64_t ttlSeconds) {
    std::string value = code;
    if (value.empty()) {
        // No 0/O or 1/I, so a code read aloud is typed right.
        constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        // Four characters, a hyphen and four more make nine, within the 8 to 12 checked below.
        value = randomText(kAlphabet, 4) + "-" + randomText(kAlphabet, 4);
    }
    // pairDevice() upper-cases what is typed before hashing, so both sides must do this or the
    // hashes would differ. The hyphen is part of the hashed text and has to be typed as well.
    for (auto& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (value.size() < 8 || value.size() > 12 ||
        !std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        })) {
        throw std::invalid_argument("a pairing code has 8 to 12 letters, digits or hyphens");
    }
    std::lock_guard lock(m_db.mutex());
    // Giving the same code again replaces the earlier row, with its business, remaining uses and
    // expiry. A uses value of zero or less counts as one.
    m_db.prepare(
            "INSERT OR REPLACE INTO pair_code(hash, bid, uses_left, expires_at) "
            "VALUES(?, ?, ?, ?)")
        .bind(1, sha256Hex(value))
        .bind(2, bid)
        .bind(3, std::max(uses, 1))
        .bind(4, nowSeconds() + ttlSeconds)
        .run();
    return value;
}

// Links a device by a pairing code alone, with no account. The code check, the registration in
// link() and the use taken off the code share one lock and one transaction, so two devices cannot
// both spend the last use.
Answer SiteStore::pairDevice(const Json& body, const std::string& address) {
    if (!body.is_object()) return errorAnswer(400, "The body must be a JSON object.");
    std::string code = trim(textField(body, "pair_code"));
    for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (code.empty()) {
        return errorAnswer(422, "Enter the pairing code.",
                           {{"pair_code", {"Enter the pairing code."}}});
    }
    // A pairing request names no account: codes are guessed per address.
    const std::string addressKey = "pairing from " + address;
    Throttle::Attempt attempt(m_throttle, {{addressKey, kPairingGuesses}});
    if (attempt.wait() > 0) return tooManyTries(attempt.wait());
    std::lock_guard lock(m_db.mutex());
    Transaction tx(m_db);
    auto s = m_db.prepare("SELECT bid, uses_left, expires_at FROM pair_code WHERE hash = ?");
    s.bind(1, sha256Hex(code));
    // Unknown, used-up and expired codes get the same answer. The last second still counts: a code
    // made at 1000 for 600 seconds works at 1600 and fails at 1601.
    if (!s.step() || s.integer(1) <= 0 || s.integer(2) < nowSeconds()) {
        attempt.wrong(addressKey);
        return errorAnswer(422, kBadPairCode, {{"pair_code", {kBadPairCode}}});
    }
    int64_t bid = s.integer(0);
    // Without an account the device row gets a NULL aid, even if the device was linked through an
    // account before, and the answer has no "user". If link() refuses, the return below comes
    // before the update and commit, so the code keeps its use.
    Answer a = link(bid, std::nullopt, body);
    if (a.status != 200) return a;
    m_db.prepare("UPDATE pair_code SET uses_left = uses_left - 1 WHERE hash = ?")
        .bind(1, sha256Hex(code))
        .run();
    tx.commit();
    return a;
}

// Signs in with one or two requests. Login, password and any two-step code link the device at once
// when the account has one business. With several, the answer is a 409 with a ticket, and a second
// request carrying that ticket and a business_code finishes the job without the password.
Answer SiteStore::signIn(const Json& body, const std::string& address) {
    if (!body.is_object()) return errorAnswer(400, "The body must be a JSON object.");
    // The key's presence alone chooses this branch. A ticket that is not text reads as empty and
    // is answered as expired, not handled as a password sign-in.
    if (body.contains("ticket")) {
        std::string ticket = textField(body, "ticket");
        std::string code = textField(body, "business_code");
        std::lock_guard lock(m_db.mutex());
        Transaction tx(m_db);
        auto t = m_db.prepare("SELECT aid FROM ticket WHERE hash = ? AND expires_at >= ?");
        t.bind(1, sha256Hex(ticket)).bind(2, nowSeconds());
        if (ticket.empty() || !t.step()) {
            const char* m = "This sign-in has expired. Sign in again.";
            return errorAnswer(422, m, {{"ticket", {m}}});
        }
        int64_t aid = t.integer(0);
        // The ticket stands for the account, not for a business, so the chosen code must be found
        // among the account's own memberships.
        auto b = m_db.prepare(
            "SELECT b.bid FROM business b JOIN membership m ON m.bid = b.bid "
            "WHERE m.aid = ? AND b.code = ?");
        b.bind(1, aid).bind(2, code);
        if (!b.step()) {
            const char* m = "This account has no such business.";
            return errorAnswer(422, m, {{"business_code", {m}}});
        }
        int64_t bid = b.integer(0);
        Answer a = link(bid, aid, body);
        if (a.status != 200) return a;
        // Deleted only after link() has succeeded, and in the same transaction. A wrong business
        // code or a missing device id leaves the ticket good for another try, while a successful
        // one cannot be repeated.
        m_db.prepare("DELETE FROM ticket WHERE hash = ?").bind(1, sha256Hex(ticket)).run();
        tx.commit();
        return a;
    }

    std::string login = normalizeLogin(textField(body, "login"));
    std::string password = textField(body, "password");
    Json errors = Json::object();
    if (login.empty()) errors["login"] = {"Enter your e-mail address or mobile number."};
    if (password.empty()) errors["password"] = {"Enter your password."};
    if (!errors.empty()) {
        // The first field error doubles as the general message. With both fields empty that is the
        // one for the login.
        return errorAnswer(422, errors.begin().value()[0].get<std::string>(), errors);
    }

    int64_t aid = 0;
    std::string passwordHash;
    std::optional<std::string> twoFactor;
    {
        // The lock covers just this lookup. Password hashing below is slow and would hold up other
        // requests to the store, and takeTwoStepCode() takes the same mutex itself.
        std::lock_guard lock(m_db.mutex());
        auto s = m_db.prepare(
            "SELECT aid, password, two_factor FROM account WHERE email = ? OR mobile = ?");
        s.bind(1, login).bind(2, login);
        if (s.step()) {
            aid = s.integer(0);
            passwordHash = s.text(1);
            twoFactor = s.optText(2);
        }
    }
    // Counted per account, whichever of its logins is typed; unknown logins are counted alike,
    // so that the answers tell them apart no more than the wrong-password answer does.
    const std::string loginKey =
        aid ? "password of account " + std::to_string(aid) : "password of login " + login;
    const std::string addressKey = "sign-in from " + address;
    Throttle::Attempt attempt(m_throttle,
                              {{loginKey, kAccountGuesses}, {addressKey, kAddressGuesses}});
    if (attempt.wait() > 0) return tooManyTries(attempt.wait());
    // An unknown login costs the same hashing as a wrong password.
    static const std::string kDummy = hashPassword(randomSecret(8));
    // verifyPassword() must stay on the left of &&. With aid tested first, an unknown login would
    // skip the hashing and be answered noticeably faster than a wrong password.
    bool passwordOk = verifyPassword(password, aid ? passwordHash : kDummy) && aid != 0;
    if (!passwordOk) {
        attempt.wrong(loginKey);
        attempt.wrong(addressKey);
        return errorAnswer(422, kWrongLogin, {{"login", {kWrongLogin}}});
    }
    // Reported for the account only. A right password for one account says nothing about guesses
    // made at others from the same address.
    attempt.right(loginKey);
    if (twoFactor) {
        std::string typed = typedTwoStepCode(body.value("two_factor_code", Json()));
        if (typed.empty()) {
            const char* m = "Enter the two-step sign-in code.";
            return errorAnswer(422, m, {{"two_factor_code", {m}}});
        }
        // Code guesses have a key of their own, apart from the password's. Someone who knows the
        // password gives it correctly each time, so those right answers must not count in favour
        // of the code.
        const std::string codeKey = "two-step code of " + std::to_string(aid);
        Throttle::Attempt codeAttempt(m_throttle, {{codeKey, kAccountGuesses}});
        if (codeAttempt.wait() > 0) return tooManyTries(codeAttempt.wait());
        // Accepting a time-based code records its step, so the code is used up here even if the
        // sign-in stops later. That is why choosing a business goes on with a ticket and does not
        // repeat this request.
        if (!takeTwoStepCode(aid, *twoFactor, typed)) {
            codeAttempt.wrong(codeKey);
            attempt.wrong(addressKey);
            const char* m = "The two-step sign-in code is wrong.";
            return errorAnswer(422, m, {{"two_factor_code", {m}}});
        }
        codeAttempt.right(codeKey);
    }

    std::lock_guard lock(m_db.mutex());
    std::vector<std::pair<int64_t, Json>> choices;
    auto m = m_db.prepare(
        "SELECT b.bid, b.code, b.name FROM business b JOIN membership m ON m.bid = b.bid "
        "WHERE m.aid = ? ORDER BY m.seq, b.bid");
    m.bind(1, aid);
    while (m.step()) {
        choices.push_back({m.integer(0), Json{{"code", m.text(1)}, {"name", m.text(2)}}});
    }
    if (choices.empty()) {
        return errorAnswer(403, "This account has no business yet. Create one on the website.");
    }
    Transaction tx(m_db);
    if (choices.size() > 1) {
        // The plain ticket goes to the client and its hash to the table, where the second request
        // finds it by hashing what it receives.
        std::string ticket = randomSecret(24);
        m_db.prepare("INSERT INTO ticket(hash, aid, expires_at) VALUES(?, ?, ?)")
            .bind(1, sha256Hex(ticket))
            .bind(2, aid)
            .bind(3, nowSeconds() + kTicketSeconds)
            .run();
        tx.commit();
        Answer a;
        a.status = 409;
        a.body = Json{{"message", "Choose the business to open."},
                      {"choose_business", true},
                      {"ticket", ticket},
                      {"businesses", Json::array()}};
        // The client gets code and name but not the internal bid; it sends the code back as
        // business_code.
        for (auto& [bid, c] : choices) a.body["businesses"].push_back(c);
        return a;
    }
    Answer a = link(choices.front().first, aid, body);
    // Any other status leaves the transaction uncommitted and passes link()'s error on.
    if (a.status == 200) tx.commit();
    return a;
}

// Checks a code and, if it is time-based, records its step as used. The lock is held from reading
// the last step to writing the new one, so two requests with the same code cannot both work from
// the old value. A damaged stored key throws.
bool SiteStore::takeTwoStepCode(int64_t aid, const std::string& stored, const std::string& typed) {
    auto key = timeBasedKey(stored);
    // An account made before codes were time-based keeps its fixed code.
    if (!key) return verifyPassword(typed, stored);
    std::lock_guard lock(m_db.mutex());
    auto s = m_db.prepare("SELECT two_factor_step FROM account WHERE aid = ?");
    s.bind(1, aid);
    if (!s.step()) return false;
    std::optional<int64_t> lastUsed;
    if (!s.isNull(0)) lastUsed = s.integer(0);
    s.run();  // finished, so that the write below commits at once
    auto step = matchTwoStepCode(*key, typed, nowSeconds(), lastUsed);
    if (!step) return false;
    m_db.prepare("UPDATE account SET two_factor_step = ? WHERE aid = ?")
        .bind(1, *step)
        .bind(2, aid)
        .run();
    return true;
}

// Gives the code that an account's authenticator would show. Throws when there is no such account
// or it has no time-based key.
std::string SiteStore::currentTwoStepCode(const std::string& login, bool moveOnWhenUsed) {
    const std::string normalized = normalizeLogin(login);
    std::lock_guard lock(m_db.mutex());
    auto s = m_db.prepare(
        "SELECT two_factor, two_factor_step FROM account WHERE email = ? OR mobile = ?");
    s.bind(1, normalized).bind(2, normalized);
    if (!s.step()) throw std::invalid_argument("there is no account " + login);
    // An account without two-step sign-in is read as empty text, which lacks the prefix, so it
    // ends at the same error as one with a fixed code.
    auto key = timeBasedKey(s.isNull(0) ? std::string() : s.text(0));
    std::optional<int64_t> lastUsed;
    if (!s.isNull(1)) lastUsed = s.integer(1);
    s.run();
    if (!key) {
        throw std::invalid_argument("the account " + login + " has no time-based two-step code");
    }
    int64_t step = twoStepNumber(nowSeconds());
    // Moves to the step after the last used one and advances the clock to its start, so the code
    // fits the time. With 30-second steps, last used step 100 and the clock at 3010, the step
    // becomes 101 and the clock is advanced by 3030 - 3010 = 20 seconds. The test is <= because
    // the used step may lie ahead of the clock.
    if (moveOnWhenUsed && lastUsed && step <= *lastUsed) {
        step = *lastUsed + 1;
        advanceClock(step * kTwoStepSeconds - nowSeconds());
    }
    return twoStepCode(*key, step);
}

// Called by link() under its caller's lock, so it takes none. A missing e-mail address or mobile
// number is sent as null, which keeps both keys present in the user object.
Json SiteStore::accountRecord(int64_t aid) {
    auto s = m_db.prepare("SELECT id, name, email, mobile FROM account WHERE aid = ?");
    s.bind(1, aid);
    if (!s.step()) return Json();
    Json user{{"id", s.text(0)}, {"name", s.text(1)}};
    user["email"] = s.isNull(2) ? Json() : Json(s.text(2));
    user["mobile"] = s.isNull(3) ? Json() : Json(s.text(3));
    return user;
}

// Registers the device with the business and issues its token. The caller holds the lock and
// an open transaction.
Answer SiteStore::link(int64_t bid, const std::optional<int64_t>& aid, const Json& body) {
    std::string uid = trim(textField(body, "device_id"));
    // An over-long id is refused rather than cut like the other fields: it identifies the device
    // within the business, and cutting could make two devices look like one.
    if (uid.empty() || uid.size() > 128) {
        const char* m = "The device id is missing.";
        return errorAnswer(422, m, {{"device_id", {m}}});
    }
    std::string kind = cut(trim(textField(body, "kind")), 40);
    if (kind.empty()) kind = "desktop";
    std::string name = cut(trim(textField(body, "name")), 100);
    if (name.empty()) name = "Device";
    std::string platform = cut(textField(body, "platform"), 40);
    std::string appVersion = cut(textField(body, "app_version"), 40);
    // The last check that can refuse. The writes come after it, so an error answer from here or
    // above has changed nothing.
    auto business = businessByBid(bid);
    if (!business) return errorAnswer(404, "The business no longer exists.");

    // Leaves in this answer and is stored only as a hash. A device that loses its token has to be
    // linked again.
    std::string token = randomSecret(32);
    std::string now = isoUtcNow();
    std::string id, prefix;
    auto existing =
        m_db.prepare("SELECT id, doc_prefix FROM device WHERE bid = ? AND device_uid = ?");
    existing.bind(1, bid).bind(2, uid);
    if (existing.step()) {
        // Linking again issues a new token; the old one stops working.
        id = existing.text(0);
        // The device keeps its id and document prefix, and clearing revoked_at below brings a
        // revoked one back into use. The UPDATE also overwrites the account, name and other
        // details with what came now.
        prefix = existing.text(1);
        m_db.prepare(
                "UPDATE device SET aid = ?, kind = ?, name = ?, platform = ?, app_version = ?, "
                "token_hash = ?, linked_at = ?, revoked_at = NULL WHERE id = ?")
            .bind(1, aid)
            .bind(2, kind)
            .bind(3, name)
            .bind(4, platform)
            .bind(5, appVersion)
            .bind(6, sha256Hex(token))
            .bind(7, now)
            .bind(8, id)
            .run();
    } else {
        auto n = m_db.prepare("SELECT next_prefix FROM business WHERE bid = ?");
        n.bind(1, bid);
        int64_t number = n.step() ? n.integer(0) : 1;
        // Padded to two digits: 7 gives "K07", 12 gives "K12" and 100 gives "K100". The counter
        // belongs to the business and only goes up here, so new devices of one business get
        // different prefixes, while two businesses may both have a K01.
        prefix = "K" + std::string(number < 10 ? "0" : "") + std::to_string(number);
        m_db.prepare("UPDATE business SET next_prefix = next_prefix + 1 WHERE bid = ?")
            .bind(1, bid)
            .run();
        id = newUuid();
        m_db.prepare(
                "INSERT INTO device(id, bid, device_uid, aid, kind, name, platform, app_version, "
                "doc_prefix, token_hash, linked_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(1, id)
            .bind(2, bid)
            .bind(3, uid)
            .bind(4, aid)
            .bind(5, kind)
            .bind(6, name)
            .bind(7, platform)
            .bind(8, appVersion)
            .bind(9, prefix)
            .bind(10, sha256Hex(token))
            .bind(11, now)
            .run();
    }
    Answer a;
    a.body["token"] = token;
    a.body["device"] = Json{{"id", id},
                            {"device_id", uid},
                            {"name", name},
                            {"kind", kind},
                            {"platform", platform},
                            {"app_version", appVersion},
                            {"doc_prefix", prefix},
                            {"linked_at", now}};
    a.body["business"] = business->record;
    if (aid) a.body["user"] = accountRecord(*aid);
    return a;
}

// Finds the device and its business from the token by hashing it and looking up the hash. An
// empty, unknown or revoked token gives no result, without saying which it was.
std::optional<DeviceAuth> SiteStore::authenticate(const std::string& token) {
    if (token.empty()) return std::nullopt;
    std::string hash = sha256Hex(token);
    std::lock_guard lock(m_db.mutex());
    auto s = m_db.prepare("SELECT id, bid FROM device WHERE token_hash = ? AND revoked_at IS NULL");
    s.bind(1, hash);
    if (!s.step()) return std::nullopt;
    return DeviceAuth{s.text(0), s.integer(1)};
}

// Revokes by the device's id or its device_uid, or every device for "*"; a bid of 0 means all
// businesses. A device_uid is unique only within a business, so with bid 0 it can match several
// devices. Those already revoked are skipped, which keeps their first revocation time and leaves
// them out of the count.
int SiteStore::revokeDevices(const std::string& deviceId, int64_t bid) {
    std::lock_guard lock(m_db.mutex());
    m_db.prepare(
            "UPDATE device SET revoked_at = ?1, token_hash = NULL "
            "WHERE (id = ?2 OR device_uid = ?2 OR ?2 = '*') AND (?3 = 0 OR bid = ?3) "
            "AND revoked_at IS NULL")
        .bind(1, isoUtcNow())
        .bind(2, deviceId)
        .bind(3, bid)
        .run();
    // Read while the lock is still held, since another statement on the connection would replace
    // the count.
    return m_db.changes();
}

Json SiteStore::devices(int64_t bid) {
    std::lock_guard lock(m_db.mutex());
    Json out = Json::array();
    // Revoked devices are listed too, with the time in revoked_at, which is null for linked ones.
    // The id settles the order of devices linked at the same moment.
    auto s = m_db.prepare(
        "SELECT id, device_uid, name, kind, platform, app_version, doc_prefix, linked_at, "
        "revoked_at FROM device WHERE bid = ? ORDER BY linked_at, id");
    s.bind(1, bid);
    while (s.step()) {
        out.push_back(Json{{"id", s.text(0)},
                           {"device_id", s.text(1)},
                           {"name", s.text(2)},
                           {"kind", s.text(3)},
                           {"platform", s.text(4)},
                           {"app_version", s.text(5)},
                           {"doc_prefix", s.text(6)},
                           {"linked_at", s.text(7)},
                           {"revoked_at", s.isNull(8) ? Json() : Json(s.text(8))}});
    }
    return out;
}

}  // namespace quendrix::site
