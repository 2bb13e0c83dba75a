/*
 * Reduces Qt's reachability levels to online or offline and reports only flips between the two.
 */
#include "app/controller/network_watch.h"

namespace quendrix {

bool NetworkWatch::hasNetwork(QNetworkInformation::Reachability reachability) {
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

NetworkWatch::NetworkWatch() {
    m_available = QNetworkInformation::loadDefaultBackend() ||
                  QNetworkInformation::loadBackendByName(u"glib");
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!m_available || !info) {
        m_available = false;
        return;
    }
    m_online = hasNetwork(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) {
                const bool online = hasNetwork(r);
                // A move from Local to Online changes the level but not the answer, so it ends
                // here.
                if (online == m_online) return;
                // Stored before the callback, so that online() agrees with the value passed to
                // onChange.
                m_online = online;
                if (onChange) onChange(online);
            });
}

}  // namespace quendrix
