#include "app/host/main_window.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QScreen>
#include <stdexcept>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/host/window_placement.h"

namespace quendrix {

namespace {

const char* const kControllerProperty = "quendrixApp";

void registerAppSingleton() {
    static bool done = false;
    if (done) return;
    done = true;
    qmlRegisterSingletonType<AppController>(
        "Quendrix", 1, 0, "App", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
            auto* app = engine->property(kControllerProperty).value<AppController*>();
            QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
            return app;
        });
}

}  // namespace

void loadBundledFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* file :
         {"PlusJakartaSans_400Regular.ttf", "PlusJakartaSans_600SemiBold.ttf",
          "PlusJakartaSans_700Bold.ttf", "PlusJakartaSans_800ExtraBold.ttf",
          "NotoNaskhArabic_400Regular.ttf", "NotoNaskhArabic_600SemiBold.ttf",
          "NotoNaskhArabic_700Bold.ttf", "NotoNastaliqUrdu_400Regular.ttf",
          "NotoNastaliqUrdu_700Bold.ttf", "NotoSans_400Regular.ttf", "NotoSans_700Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QString::fromLatin1(file));
    }
    // A letter a font lacks is drawn from its substitute before any system font: Arabic
    // script (an Urdu name in English, Urdu digits, the shop's name) in Naskh, whose own
    // Latin letters serve within Urdu text. System fallbacks join Urdu letters wrongly.
    QFont::insertSubstitution(QStringLiteral("Plus Jakarta Sans"),
                              QStringLiteral("Noto Naskh Arabic"));
    QFont::insertSubstitution(QStringLiteral("Noto Sans"), QStringLiteral("Noto Naskh Arabic"));
}

MainWindow::MainWindow(AppController& app)
    : m_app(app), m_engine(std::make_unique<QQmlApplicationEngine>()) {
    loadBundledFonts();
    registerAppSingleton();
    m_engine->setProperty(kControllerProperty, QVariant::fromValue(&app));
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(app.language(), &Language::changed, m_engine.get(),
                     [engine = m_engine.get()] { engine->retranslate(); });
    m_engine->load(QUrl(QStringLiteral("qrc:/Quendrix/qml/Main.qml")));
    const auto roots = m_engine->rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!m_window) throw std::runtime_error("Main.qml did not load");
    // The offscreen platform's stand-in screen is 800 by 600: its pictures keep the
    // window's own size, centred as before.
    const bool realScreen = QGuiApplication::platformName() != QStringLiteral("offscreen");
    if (QScreen* screen = m_window->screen(); screen && !realScreen) {
        const QRect area = screen->availableGeometry();
        m_window->setPosition(area.center() -
                              QPoint(m_window->width() / 2, m_window->height() / 2));
    } else if (screen) {
        m_window->setGeometry(windowPlacement(m_window->size(), m_window->minimumSize(),
                                              screen->availableGeometry(),
                                              m_window->frameMargins()));
    }
}

MainWindow::~MainWindow() = default;

namespace {

// Items made by a Loader or a Repeater are not QObject children of the window,
// so walk the visual tree as well.
QObject* findIn(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QObject* found = findIn(child, name)) return found;
    return nullptr;
}

}  // namespace

QObject* MainWindow::find(const QString& objectName) const {
    if (!m_window) return nullptr;
    if (m_window->objectName() == objectName) return m_window;
    if (QObject* found = findIn(m_window->contentItem(), objectName)) return found;
    return m_window->findChild<QObject*>(objectName);
}

QImage MainWindow::grab() { return m_window ? m_window->grabWindow() : QImage(); }

void MainWindow::bringToFront() {
    if (!m_window) return;
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

}  // namespace quendrix
