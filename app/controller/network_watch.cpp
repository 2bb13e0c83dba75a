#include "app/controller/network_watch.h"

#include <QNetworkInformation>

namespace quendrix {

namespace {

bool isOnline(QNetworkInformation::Reachability r) {
    return r == QNetworkInformation::Reachability::Online ||
           r == QNetworkInformation::Reachability::Unknown;
}

}  // namespace

NetworkWatch::NetworkWatch() {
    m_available = QNetworkInformation::loadDefaultBackend() ||
                  QNetworkInformation::loadBackendByName(u"glib");
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!m_available || !info) {
        m_available = false;
        return;
    }
    m_online = isOnline(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability r) {
                const bool online = isOnline(r);
                if (online == m_online) return;
                m_online = online;
                if (onChange) onChange(online);
            });
}

}  // namespace quendrix
