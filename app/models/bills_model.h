// The past-bills screen: reads the list, then shows the screen.
// Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>

namespace quendrix {

class AppController;

class BillsModel : public QObject {
    Q_OBJECT

  public:
    explicit BillsModel(AppController& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

    // Reads the list, then sets the screen to "bills" (the navigate rule).
    void loadBillsList();

  private:
    AppController& m_app;
};

}  // namespace quendrix
