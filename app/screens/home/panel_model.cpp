/*
 * Decides which addresses the website panel may show and keeps the one on view. An address has to
 * pass mayLoad before it becomes current, and closing clears it and signals both the change and
 * the end. The app's own scheme is the way back: it is declared while the program loads, and a
 * handler on the web profile aborts its requests and closes the panel when the address matches the
 * app's origin.
 */
#include "app/screens/home/panel_model.h"

#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

#include "core/build_config.h"
#include "core/net/http_transport.h"

namespace quendrix {

namespace {

// Answers every request for the app's own scheme by closing the panel.
class ReturnHandler : public QWebEngineUrlSchemeHandler {
  public:
    ReturnHandler(PanelModel* panel, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_panel(panel) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const bool back = PanelModel::leadsBack(job->requestUrl());
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        // Queued, so the panel closes from the event loop and not in the middle of the web
        // engine's call. The QPointer turns null if the panel is destroyed first.
        if (back && m_panel) QMetaObject::invokeMethod(m_panel, "close", Qt::QueuedConnection);
    }

  private:
    QPointer<PanelModel> m_panel;
};

// Whether `url` lies on `site`: the same scheme, host (ignoring case) and port (a scheme's
// default port written or not). False when either has no host.
bool isOnSite(const QUrl& url, const QUrl& site) {
    if (!url.isValid() || !site.isValid() || url.host().isEmpty() || site.host().isEmpty()) {
        return false;
    }
    const QString scheme = site.scheme().toLower();
    // Makes an https address with port 443 written out equal to one without a port. Other schemes
    // get -1, so there an unwritten port matches only another unwritten one.
    const int defaultPort = scheme == QStringLiteral("https")  ? 443
                            : scheme == QStringLiteral("http") ? 80
                                                               : -1;
    return url.scheme().toLower() == scheme &&
           url.host().compare(site.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort) == site.port(defaultPort);
}

// Web engine schemes must be declared before the engine starts, so this runs while the
// program loads.
const bool kSchemeRegistered = [] {
    QWebEngineUrlScheme scheme(QByteArrayLiteral("quendrix"));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The value only makes the registration run as part of an initialiser.
    return true;
}();

}  // namespace

PanelModel::PanelModel(PanelSites sites, QObject* parent)
    : QObject(parent), m_sites(std::move(sites)) {}

void PanelModel::guardProfile(QObject* profile) {
    auto* webProfile = qobject_cast<QQuickWebEngineProfile*>(profile);
    if (!webProfile) return;
    const QByteArray scheme = QUrl(appOrigin()).scheme().toLatin1();
    // A profile that already has a handler for the scheme is left alone, so repeated calls are
    // harmless; one handler serves all profiles.
    if (webProfile->urlSchemeHandler(scheme)) return;
    if (!m_returnHandler) m_returnHandler = new ReturnHandler(this, this);
    webProfile->installUrlSchemeHandler(scheme,
                                        static_cast<QWebEngineUrlSchemeHandler*>(m_returnHandler));
}

QString PanelModel::appOrigin() { return QStringLiteral("quendrix://localhost"); }

bool PanelModel::showPage(const QUrl& address) {
    // A refused address changes nothing: a page already on view stays.
    if (!mayLoad(address)) return false;
    m_url = address;
    m_active = true;
    Q_EMIT changed();
    return true;
}

void PanelModel::close() {
    // Both the back control and a queued request can ask to close; the second finds the panel
    // inactive, so closed is sent once.
    if (!m_active) return;
    m_active = false;
    m_url = QUrl();
    Q_EMIT changed();
    Q_EMIT closed();
}

bool PanelModel::leadsBack(const QUrl& url) {
    static const QUrl kOrigin(appOrigin());
    return url.scheme().compare(kOrigin.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(kOrigin.host(), Qt::CaseInsensitive) == 0 &&
           url.port() == kOrigin.port();
}

bool PanelModel::mayLoad(const QUrl& url) const {
    const QUrl service(QString::fromUtf8(build::kWebsiteUrl));
    if (isHttpsUrl(build::kWebsiteUrl) && isOnSite(url, service)) return true;
    if (!m_sites.developmentBuild) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) return false;
    // Without a linked server the address is empty, and isOnSite rejects it for its missing host.
    const QString server = m_sites.linkedServer ? m_sites.linkedServer() : QString();
    return isOnSite(url, QUrl(m_sites.websiteUrl)) || isOnSite(url, QUrl(server));
}

}  // namespace quendrix
