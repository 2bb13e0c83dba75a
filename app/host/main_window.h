// The till's one window: loads the bundled fonts and Main.qml with the controller as
// the QML singleton `App`. UI thread only.
#pragma once

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

namespace quendrix {

class AppController;

class MainWindow {
  public:
    // Throws std::runtime_error when Main.qml cannot be loaded.
    explicit MainWindow(AppController& app);
    ~MainWindow();

    QQmlApplicationEngine& engine() { return *m_engine; }
    QQuickWindow* window() const { return m_window; }
    // The QML item with this objectName, or nullptr.
    QObject* find(const QString& objectName) const;
    // The window's current picture (renders a frame first).
    QImage grab();
    // Shows the window restored (not minimised), raised and active: a later start asked for it.
    void bringToFront();

  private:
    AppController& m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};

// Adds the bundled fonts once per process.
void loadBundledFonts();

}  // namespace quendrix
