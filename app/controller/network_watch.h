// Follows whether the system has a network: the default backend, else "glib"; with
// neither, the machine counts as online and no event comes. UI thread only.
#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <functional>

namespace quendrix {

class NetworkWatch : public QObject {
    Q_OBJECT

  public:
    NetworkWatch();

    // Any network counts, not only a working internet: Windows reports "local" or "site"
    // behind proxies and filters whose own internet probe fails, and the website may well
    // be reachable there. Only "disconnected" is no network; "unknown" is tried too.
    static bool hasNetwork(QNetworkInformation::Reachability reachability);

    bool available() const { return m_available; }
    bool online() const { return m_online; }
    // Called with the new state each time the machine gains or loses its network.
    std::function<void(bool)> onChange;

  private:
    bool m_available = false;
    bool m_online = true;
};

}  // namespace quendrix
