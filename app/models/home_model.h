// The home screen: figures, week chart, quick actions, modules, recent bills.
// Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>

namespace quendrix {

class AppController;

class HomeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool milk READ milk NOTIFY milkChanged)

public:
    explicit HomeModel(AppController& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

    // Rereads the figures from the store (start-up, navigate "home", after save and sync).
    void refreshHome() {}
    // Opens a page of the website panel; the empty key opens the panel's start page.
    Q_INVOKABLE void openPanelPage(const QString& key) { Q_UNUSED(key) }
    // The business has the dairy modules: the dock shows the milk button.
    bool milk() const { return false; }

Q_SIGNALS:
    void milkChanged();

private:
    AppController& m_app;
};

}  // namespace quendrix
