/*
 * Runs pdftotext with its output on stdout, giving the marker text on a failed start, 20 seconds'
 * wait or non-zero exit.
 */
#include "support/pdf_text.h"

#include <QProcess>
#include <QStringList>

namespace quendrix::testing {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace quendrix::testing
