// One-time panel addresses handed to devices.
#include <map>
#include <regex>

#include "site/crypto.h"
#include "site/site_store.h"
#include "site/site_time.h"

namespace quendrix::site {
namespace {

constexpr int64_t kPanelLinkSeconds = 300;

// The keys are the page names a device may ask for. The empty key is the dashboard, which
// panelLink uses when the body names no page.
const std::map<std::string, std::string>& pageTitles() {
    static const std::map<std::string, std::string> kTitles = {
        {"", "ڈیش بورڈ — Dashboard"},
        {"sales", "فروخت اور بل — Sales and bills"},
        {"products", "مال اور قیمتیں — Products and prices"},
        {"stock", "اسٹاک — Stock"},
        {"customers", "گاہک اور ادھار — Customers and credit"},
        {"suppliers", "سپلائر — Suppliers"},
        {"purchases", "خرید — Purchases"},
        {"expenses", "خرچے — Expenses"},
        {"payments", "وصولی اور ادائیگی — Payments"},
        {"reports", "رپورٹیں — Reports"},
        {"employees", "ملازم — Employees"},
        {"attendance", "حاضری — Attendance"},
        {"payslips", "تنخواہیں — Payslips"},
        {"appointments", "اپائنٹمنٹ — Appointments"},
        {"loyalty", "پوائنٹس — Loyalty points"},
        {"branches", "برانچیں — Branches"},
        {"devices", "موبائل اور کمپیوٹر — Mobiles and computers"},
        {"backup", "بیک اپ — Backup"},
        {"milk-subscriptions", "دودھ کے گاہک — Milk customers"},
        {"milk-bills", "ماہانہ بل — Monthly bills"},
        {"milk-collections", "گوالوں سے دودھ — Milk from milkmen"},
        {"milk-productions", "دہی، مکھن — Yogurt, butter"},
    };
    return kTitles;
}

}  // namespace

std::optional<std::string> panelPageTitle(const std::string& page) {
    auto it = pageTitles().find(page);
    if (it == pageTitles().end()) return std::nullopt;
    return it->second;
}

// Accepts a scheme, "://", a host and perhaps a port of one to five digits, with nothing after it,
// so a trailing slash or a path is refused and a caller can put its own slash behind the text. The
// length is tested first, so the regex does not run on more than 200 characters.
bool isOrigin(const std::string& text) {
    static const std::regex kOrigin("^[A-Za-z][A-Za-z0-9+.-]*://[A-Za-z0-9.-]+(:[0-9]{1,5})?$");
    return text.size() <= 200 && std::regex_match(text, kOrigin);
}

Answer SiteStore::panelLink(const DeviceAuth& device, const Json& body,
                            const std::string& siteOrigin) {
    if (!body.is_object()) return errorAnswer(400, "The body must be a JSON object.");
    // value() throws on anything but an object, hence the check above. A missing page becomes the
    // empty key, while a page of another type, null included, becomes "\x01", which is no key and
    // so gets the 422 below.
    Json pageValue = body.value("page", Json(""));
    std::string page = pageValue.is_string() ? pageValue.get<std::string>() : std::string("\x01");
    if (!panelPageTitle(page)) {
        const char* m = "There is no such panel page.";
        return errorAnswer(422, m, {{"page", {m}}});
    }
    Json inappValue = body.value("inapp", Json());
    std::string inapp = inappValue.is_string() ? inappValue.get<std::string>() : std::string();
    if (!isOrigin(inapp)) {
        const char* m = "inapp must be an origin: scheme, host and optional port.";
        return errorAnswer(422, m, {{"inapp", {m}}});
    }
    // The table receives only the hash of this, and the secret itself leaves in the URL, so a
    // stored row does not give the link back.
    std::string secret = randomSecret(24);
    std::lock_guard lock(m_db.mutex());
    m_db.prepare(
            "INSERT INTO panel_link(hash, bid, device_id, page, inapp, expires_at) "
            "VALUES(?, ?, ?, ?, ?, ?)")
        .bind(1, sha256Hex(secret))
        .bind(2, device.bid)
        .bind(3, device.deviceId)
        .bind(4, page)
        .bind(5, inapp)
        .bind(6, nowSeconds() + kPanelLinkSeconds)
        .run();
    Answer a;
    a.body["url"] = siteOrigin + "/panel/open/" + secret;
    a.body["expires_in"] = kPanelLinkSeconds;
    return a;
}

std::optional<PanelPage> SiteStore::openPanelLink(const std::string& secret) {
    std::lock_guard lock(m_db.mutex());
    // Finding the row and marking it used happen in one immediate transaction, so two openings of
    // the same link cannot both succeed. tx is declared after lock and so is destroyed before it,
    // which keeps the rollback of an early return under the mutex.
    Transaction tx(m_db);
    auto s = m_db.prepare(
        "SELECT p.page, p.inapp, b.name FROM panel_link p JOIN business b ON b.bid = p.bid "
        "WHERE p.hash = ? AND p.used = 0 AND p.expires_at >= ?");
    // expires_at is the last second that still works: a link made at second 1000 carries 1300,
    // opens at 1300 and no longer at 1301. Unknown, used and expired links give the same empty
    // result.
    s.bind(1, sha256Hex(secret)).bind(2, nowSeconds());
    if (!s.step()) return std::nullopt;
    PanelPage page{s.text(0), s.text(1), s.text(2)};
    m_db.prepare("UPDATE panel_link SET used = 1 WHERE hash = ?").bind(1, sha256Hex(secret)).run();
    tx.commit();
    return page;
}

}  // namespace quendrix::site
