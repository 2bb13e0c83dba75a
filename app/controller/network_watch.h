// Follows the system's reachability: the default backend, else "glib"; with neither,
// the machine counts as online and no event comes. UI thread only.
#pragma once

#include <QObject>
#include <functional>

namespace quendrix {

class NetworkWatch : public QObject {
    Q_OBJECT

  public:
    NetworkWatch();

    bool available() const { return m_available; }
    bool online() const { return m_online; }
    // Called with the new state each time the machine goes online or offline.
    std::function<void(bool)> onChange;

  private:
    bool m_available = false;
    bool m_online = true;
};

}  // namespace quendrix
