// The text of a PDF as pdftotext lays it out, for checking what a print wrote.
#pragma once

#include <QString>

namespace quendrix::testing {

// "<pdftotext failed>" when the tool cannot read `pdf`.
QString pdfText(const QString& pdf);

}  // namespace quendrix::testing
