/*
 * Keeps four strings and builds the label, value and direction rows afresh on each read; only the
 * device and business names can change later, and setDevice signals that.
 */
#include "app/screens/about/about_model.h"

#include <QDir>
#include <QVariantMap>

namespace quendrix {
namespace {

QVariantMap row(const char* urduLabel, const QString& value, bool ltr) {
    // A device not linked yet has no names: a dash, not an empty line.
    return {{QStringLiteral("label"), QString::fromUtf8(urduLabel)},
            {QStringLiteral("value"), value.isEmpty() ? QStringLiteral("—") : value},
            {QStringLiteral("ltr"), ltr}};
}

}  // namespace

// Separators are converted once, here: on Windows C:/till shows as C:\till.
AboutModel::AboutModel(QString version, QString dataFolder, QObject* parent)
    : QObject(parent),
      m_version(std::move(version)),
      m_dataFolder(QDir::toNativeSeparators(std::move(dataFolder))) {}

void AboutModel::setDevice(const QString& deviceName, const QString& businessName) {
    // Unchanged names send no signal, so repeated calls do not make the rows be read again.
    if (deviceName == m_deviceName && businessName == m_businessName) return;
    m_deviceName = deviceName;
    m_businessName = businessName;
    Q_EMIT rowsChanged();
}

QVariantList AboutModel::rows() const {
    return {row("اس آلے کا نام", m_deviceName, false), row("کاروبار", m_businessName, false),
            row("ورژن", m_version, true), row("ڈیٹا فولڈر", m_dataFolder, true)};
}

}  // namespace quendrix
