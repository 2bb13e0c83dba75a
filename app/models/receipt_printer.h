// Lays out the 72 mm receipt of the last bill; prints it or writes a PDF.
// Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>

namespace quendrix {

class AppController;

class ReceiptPrinter : public QObject {
    Q_OBJECT

  public:
    explicit ReceiptPrinter(AppController& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

  private:
    AppController& m_app;
};

}  // namespace quendrix
