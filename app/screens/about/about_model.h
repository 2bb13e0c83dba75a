// "About this device": what support asks for (the device's name, the shop, the version and
// the folder the till keeps its data in). Given only what it shows; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace quendrix {

class AboutModel : public QObject {
    Q_OBJECT
    // Per row: label (the Urdu source text, looked up when drawn), value, ltr (a path or a
    // version reads left to right in either language).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

  public:
    AboutModel(QString version, QString dataFolder, QObject* parent = nullptr);

    // The link's names, in the language shown (the shop's name may differ in English).
    void setDevice(const QString& deviceName, const QString& businessName);
    QVariantList rows() const;

  Q_SIGNALS:
    void rowsChanged();

  private:
    QString m_version;
    QString m_dataFolder;
    QString m_deviceName;
    QString m_businessName;
};

}  // namespace quendrix
