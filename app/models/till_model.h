// The till screen: search, the bill being built, customers, payment and saving.
// Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>

namespace quendrix {

class AppController;

class TillModel : public QObject {
    Q_OBJECT

  public:
    explicit TillModel(AppController& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

    // Reloads payment methods and customers from the store (start-up, after each sync).
    void refreshTillLists() {}

  private:
    AppController& m_app;
};

}  // namespace quendrix
