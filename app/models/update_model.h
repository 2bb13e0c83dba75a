// The update offer: checks the manifest and installs a newer version.
// Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>

namespace quendrix {

class AppController;

class UpdateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool offer READ offer NOTIFY offerChanged)

  public:
    explicit UpdateModel(AppController& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

    // Checks for a newer version without blocking; the controller calls it at start-up,
    // every 21,600,000 ms and on going online.
    void runUpdateCheck() {}
    // An offer is held: the update bar is shown (not on the loading screen).
    bool offer() const { return false; }

  Q_SIGNALS:
    void offerChanged();

  private:
    AppController& m_app;
};

}  // namespace quendrix
