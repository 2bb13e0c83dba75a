// The website panel shown over the whole window in a web view: which address it shows,
// and the rules for what the view may load and when it leads back into the app.
// Given only the websites it may show; it tells the controller by `closed`. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace quendrix {

// The websites the panel may show besides the service's own.
struct PanelSites {
    bool developmentBuild = false;
    QString websiteUrl;                     // the website given in place of the service's
    std::function<QString()> linkedServer;  // the server the device is linked to now
};

class PanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QUrl url READ url NOTIFY changed)
    Q_PROPERTY(QString origin READ origin CONSTANT)

  public:
    explicit PanelModel(PanelSites sites, QObject* parent = nullptr);

    // The origin the app gives the panel as `inapp`: a link there means "back to the till".
    static QString appOrigin();
    QString origin() const { return appOrigin(); }

    bool active() const { return m_active; }
    QUrl url() const { return m_url; }

    // Shows the panel at `address` over the till's interface; false, and nothing shown, for
    // an address the panel may not load.
    bool showPage(const QUrl& address);
    // Leaves the panel (our back control, or the page's link back into the app): the
    // till's interface shows again; `closed` lets the controller fetch what the panel changed.
    Q_INVOKABLE void close();

    // Whether a navigation to `url` goes back into the app (scheme, host and port of
    // the app's origin).
    Q_INVOKABLE static bool leadsBack(const QUrl& url);
    // Whether the view may load `url`: pages of the service's website over https; in a
    // development build (AppConfig::developmentBuild) also of the website given in its place
    // and of the linked server (the stand-in website), over their own scheme. Never local
    // files, scripts, other programs' schemes or any other site.
    Q_INVOKABLE bool mayLoad(const QUrl& url) const;

    // Makes the web view's profile answer the app's own scheme itself: a page that leads
    // there closes the panel, and the address never reaches another program.
    Q_INVOKABLE void guardProfile(QObject* profile);

  Q_SIGNALS:
    void changed();
    void closed();

  private:
    PanelSites m_sites;
    QObject* m_returnHandler = nullptr;
    bool m_active = false;
    QUrl m_url;
};

}  // namespace quendrix
