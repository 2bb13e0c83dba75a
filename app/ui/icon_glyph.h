// Draws one glyph of the bundled heroicons outline set, stroked in `color` at width
// 1.6 with round ends and joins. An unknown name draws nothing. UI thread only.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>

namespace quendrix {

class IconGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)

  public:
    explicit IconGlyph(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool known() const;

    void paint(QPainter* painter) override;

    // The SVG text of a glyph drawn in `color`, or empty for an unknown name.
    static QByteArray glyphSvg(const QString& name, const QColor& color);

  Q_SIGNALS:
    void nameChanged();
    void colorChanged();

  private:
    QString m_name;
    QColor m_color = Qt::black;
};

}  // namespace quendrix
