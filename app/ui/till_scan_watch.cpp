/*
 * Filters the key events of the window this item sits in and feeds them with their times to a
 * detector, which decides whether an Enter ends a scan. Keys pass on to the focused field
 * meanwhile, so keyPressed() saves that field's text where a burst may begin and putFieldBack()
 * restores it once a scan is certain. Keys that cannot belong to a scan interrupt the detector.
 */
#include "app/ui/till_scan_watch.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace quendrix {

namespace {

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool isModifierOnly(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

// A key a scanner may send inside a code: it types printable text, with Shift (capitals)
// or from the keypad at most.
bool typesText(const QKeyEvent* key) {
    const auto others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier || key->text().isEmpty()) return false;
    for (const QChar c : key->text())
        if (!c.isPrint()) return false;
    return true;
}

}  // namespace

TillScanWatch::TillScanWatch(QQuickItem* parent) : QQuickItem(parent) {}

TillScanWatch::~TillScanWatch() { watchWindow(nullptr); }

void TillScanWatch::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    // Keys from before and after the switch must not join into one code.
    m_detector.interrupt();
    Q_EMIT activeChanged();
}

void TillScanWatch::setMaxGapMs(int ms) {
    const int before = m_detector.maxGapMs();
    m_detector.setMaxGapMs(ms);
    // Compares what the detector holds before and after, so the signal follows the value in force,
    // not the one asked for.
    if (m_detector.maxGapMs() != before) Q_EMIT maxGapMsChanged();
}

void TillScanWatch::itemChange(ItemChange change, const ItemChangeData& data) {
    // The window is null when the item leaves its scene, which just removes the filter.
    if (change == ItemSceneChange) watchWindow(data.window);
    QQuickItem::itemChange(change, data);
}

void TillScanWatch::watchWindow(QQuickWindow* window) {
    if (m_window == window) return;
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    if (m_window) m_window->installEventFilter(this);
}

bool TillScanWatch::watching() const { return m_active && isVisible() && m_window; }

bool TillScanWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::KeyPress) return keyPressed(static_cast<QKeyEvent*>(event));
        // The press of this Enter was held back, so its release is too; otherwise a control would
        // see half a keystroke.
        if (event->type() == QEvent::KeyRelease && m_swallowEnterRelease &&
            isEnter(static_cast<QKeyEvent*>(event))) {
            m_swallowEnterRelease = false;
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

bool TillScanWatch::keyPressed(QKeyEvent* key) {
    if (isModifierOnly(key->key())) return false;  // Shift around a scanned capital
    const auto at = static_cast<std::int64_t>(key->timestamp());
    if (!watching() || key->isAutoRepeat() || at == 0) {
        m_detector.interrupt();
        return false;
    }
    // The keypad's Enter carries its own modifier, which is allowed. Ctrl+Enter fails this test
    // and interrupts the burst further down.
    if (isEnter(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const auto code = m_detector.enter(at);
        if (!code) return false;
        m_swallowEnterRelease = true;
        // Done before the signal, so that whoever receives the code finds the field already
        // restored.
        putFieldBack();
        Q_EMIT scanned(QString::fromStdString(*code));
        return true;
    }
    if (!typesText(key)) {
        m_detector.interrupt();
        return false;
    }
    if (m_detector.typed(key->text().toStdString(), at)) {
        // The burst may begin here: keep what the focused field holds before this key.
        QQuickItem* focus = m_window->activeFocusItem();
        // The filter runs before the field gets the key. A field holding "2" when "890" is scanned
        // briefly shows both, then gets "2" back. Any other focused item leaves m_field null, and
        // nothing is restored.
        m_field = focus && focus->inherits("QQuickTextInput") ? focus : nullptr;
        m_fieldText = m_field ? m_field->property("text").toString() : QString();
    }
    return false;
}

void TillScanWatch::putFieldBack() {
    if (!m_field) return;
    QQuickItem* field = m_field;
    m_field = nullptr;
    // Text that did not change needs no write and no textEdited.
    if (field->property("text").toString() == m_fieldText) return;
    field->setProperty("text", m_fieldText);
    // The screen stores what a field holds from its textEdited handler.
    QMetaObject::invokeMethod(field, "textEdited");
}

}  // namespace quendrix
