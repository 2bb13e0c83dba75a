/*
 * Starts the site binary through SiteStarter and copies the address and demo credentials it
 * announces into Qt strings for the tests. start() must succeed before the getters or
 * twoFactorCode() are of use, since the code request needs the URL, owner login and admin secret
 * stored there.
 */
#include "support/site_process.h"

#include <QUuid>
#include <QtTest>
#include <stdexcept>

#include "core/net/curl_transport.h"
#include "core/platform/json.h"

namespace quendrix::testing {

SiteProcess::SiteProcess() = default;

SiteProcess::~SiteProcess() { stop(); }

namespace {
QString siteBinary() {
    QString bin = qEnvironmentVariable("QUENDRIX_SITE_BIN");
#ifdef QUENDRIX_DEFAULT_SITE_BIN
    // The environment variable wins; the built-in path only fills in when it is unset or empty.
    if (bin.isEmpty()) bin = QStringLiteral(QUENDRIX_DEFAULT_SITE_BIN);
#endif
    return bin;
}
}  // namespace

bool SiteProcess::available() { return !siteBinary().isEmpty(); }

bool SiteProcess::start(const QStringList& extraArgs) {
    const QString bin = siteBinary();
    if (bin.isEmpty()) {
        qWarning("velmora-site was not built (QUENDRIX_SITE_BIN is not set)");
        return false;
    }
    std::vector<std::string> args{"--host", "127.0.0.1", "--demo"};
    for (const QString& arg : extraArgs) args.push_back(arg.toStdString());
    // A test that talks to the admin endpoints itself may have chosen the secret already.
    m_adminSecret = qEnvironmentVariable("VELMORA_ADMIN_SECRET");
    if (m_adminSecret.isEmpty()) m_adminSecret = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Ends an earlier site first; otherwise make_unique would start the new one while the old
    // still ran.
    stop();
    try {
        m_site = std::make_unique<SiteStarter>(std::move(args), bin.toStdString(),
                                               m_adminSecret.toStdString());
    } catch (const std::exception& e) {
        // A failed start becomes a warning and false, and m_site stays null because stop() has
        // emptied it.
        qWarning("%s", e.what());
        return false;
    }
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    m_url = text(m_site->url());
    m_pairCode = text(m_site->word("demo pair-code", 0));
    m_business = text(m_site->word("demo business", 0));
    m_login = text(m_site->word("demo login", 0));
    // Login and password share one entry, at indexes 0 and 2.
    m_password = text(m_site->word("demo login", 2));
    m_ownerLogin = text(m_site->word("demo owner-login", 0));
    m_ownerPassword = text(m_site->word("demo owner-login", 2));
    return true;
}

QString SiteProcess::twoFactorCode() const {
    HttpRequest request;
    request.method = "POST";
    request.url = (m_url + QStringLiteral("/admin/two-factor-code")).toStdString();
    request.headers = {{"X-Admin-Secret", m_adminSecret.toStdString()},
                       {"Content-Type", "application/json"}};
    request.body = Json{{"login", m_ownerLogin.toStdString()}}.dump();
    // Blocks the calling thread until the site replies, using a transport made for this one
    // request.
    const HttpResponse response = makeCurlTransport()->send(request);
    const Json body = Json::parse(response.body, nullptr, false);
    if (response.status != 200 || !body.is_object() || !body["code"].is_string()) {
        qWarning("velmora-site gave no two-step code: HTTP %d", response.status);
        return {};
    }
    return QString::fromStdString(body["code"].get<std::string>());
}

// Destroys the starter but keeps the copied strings, so url() still returns the old address.
// Calling it with nothing running does nothing.
void SiteProcess::stop() { m_site.reset(); }

}  // namespace quendrix::testing
