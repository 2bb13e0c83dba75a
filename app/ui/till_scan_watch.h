// Watches the till window's keys for barcode scans: keys far faster than anyone types,
// ending in Enter, while this item is shown (with the till screen), wherever the focus is:
// a field, a picker, a prompt over the screen or a button of the header.
// The keys reach the focused field as they come; when the Enter shows that they were a
// scan, that Enter goes no further, the field gets back the text it held before the burst
// (and says so through its textEdited signal, as if the cashier had put it back), and
// `scanned` carries the code. Times are the key events' own timestamps; an event without
// one (made up by a program) is never part of a scan. UI thread only.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QQuickItem>
#include <QString>

#include "core/sales/barcode_scan.h"

class QKeyEvent;

namespace quendrix {

class TillScanWatch : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int maxGapMs READ maxGapMs WRITE setMaxGapMs NOTIFY maxGapMsChanged)

  public:
    explicit TillScanWatch(QQuickItem* parent = nullptr);
    ~TillScanWatch() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    int maxGapMs() const { return m_detector.maxGapMs(); }
    void setMaxGapMs(int ms);

  Q_SIGNALS:
    void activeChanged();
    void maxGapMsChanged();
    void scanned(const QString& code);

  protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchWindow(QQuickWindow* window);
    bool watching() const;
    // Returns whether the event goes no further.
    bool keyPressed(QKeyEvent* key);
    void putFieldBack();

    ScanDetector m_detector;
    bool m_active = true;
    QPointer<QQuickWindow> m_window;
    // The focused text field when the current burst began, and what it held then.
    QPointer<QQuickItem> m_field;
    QString m_fieldText;
    bool m_swallowEnterRelease = false;
};

}  // namespace quendrix
