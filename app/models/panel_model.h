// The web panel page shown inside the window (QtWebEngine).
// Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>

namespace quendrix {

class AppController;

class PanelModel : public QObject {
    Q_OBJECT

  public:
    explicit PanelModel(AppController& app, QObject* parent = nullptr)
        : QObject(parent), m_app(app) {}

  private:
    AppController& m_app;
};

}  // namespace quendrix
