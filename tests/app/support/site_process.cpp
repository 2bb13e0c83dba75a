#include "support/site_process.h"

#include <QElapsedTimer>
#include <QtTest>

namespace quendrix::testing {

SiteProcess::SiteProcess() = default;

SiteProcess::~SiteProcess() { stop(); }

bool SiteProcess::available() { return !qEnvironmentVariable("QUENDRIX_SITE_BIN").isEmpty(); }

bool SiteProcess::start(const QStringList& extraArgs) {
    const QString bin = qEnvironmentVariable("QUENDRIX_SITE_BIN");
    if (bin.isEmpty()) {
        qWarning("QUENDRIX_SITE_BIN is not set: velmora-site was not built");
        return false;
    }
    QStringList args{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--demo"), QStringLiteral("--exit-on-stdin-eof")};
    args << extraArgs;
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
            if (line == QStringLiteral("ready")) return !m_url.isEmpty();
        }
    }
    return false;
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
