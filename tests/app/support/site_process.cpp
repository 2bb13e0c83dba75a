#include "support/site_process.h"

#include <QElapsedTimer>
#include <QUuid>
#include <QtTest>

#include "core/net/curl_transport.h"
#include "core/platform/json.h"

namespace quendrix::testing {

SiteProcess::SiteProcess() = default;

SiteProcess::~SiteProcess() { stop(); }

namespace {
QString siteBinary() {
    QString bin = qEnvironmentVariable("QUENDRIX_SITE_BIN");
#ifdef QUENDRIX_DEFAULT_SITE_BIN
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
    QStringList args{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--demo"), QStringLiteral("--exit-on-stdin-eof")};
    args << extraArgs;
    // A test that talks to the admin endpoints itself may have chosen the secret already.
    m_adminSecret = qEnvironmentVariable("VELMORA_ADMIN_SECRET");
    if (m_adminSecret.isEmpty()) m_adminSecret = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_ADMIN_SECRET"), m_adminSecret);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(bin, args);
    if (!m_process.waitForStarted(5000)) return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(200)) {
            if (m_process.state() != QProcess::Running) return false;
            continue;
        }
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            m_output += line + QLatin1Char('\n');
            const QStringList words = line.split(QLatin1Char(' '));
            if (line.startsWith(QStringLiteral("url "))) m_url = words.value(1);
            if (line.startsWith(QStringLiteral("demo pair-code "))) m_pairCode = words.value(2);
            if (line.startsWith(QStringLiteral("demo business "))) m_business = words.value(2);
            if (line.startsWith(QStringLiteral("demo login "))) {
                m_login = words.value(2);
                m_password = words.value(4);
            }
            if (line.startsWith(QStringLiteral("demo owner-login "))) {
                m_ownerLogin = words.value(2);
                m_ownerPassword = words.value(4);
            }
            if (line == QStringLiteral("ready")) return !m_url.isEmpty();
        }
    }
    return false;
}

QString SiteProcess::twoFactorCode() const {
    HttpRequest request;
    request.method = "POST";
    request.url = (m_url + QStringLiteral("/admin/two-factor-code")).toStdString();
    request.headers = {{"X-Admin-Secret", m_adminSecret.toStdString()},
                       {"Content-Type", "application/json"}};
    request.body = Json{{"login", m_ownerLogin.toStdString()}}.dump();
    const HttpResponse response = makeCurlTransport()->send(request);
    const Json body = Json::parse(response.body, nullptr, false);
    if (response.status != 200 || !body.is_object() || !body["code"].is_string()) {
        qWarning("velmora-site gave no two-step code: HTTP %d", response.status);
        return {};
    }
    return QString::fromStdString(body["code"].get<std::string>());
}

void SiteProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

}  // namespace quendrix::testing
