// The application's own address scheme quendrix://, registered for the current user
// on Windows so that a pairing link opens the till. UI thread only.
#pragma once

#include <QString>

namespace quendrix {

// Points HKCU\Software\Classes\quendrix at this executable; a no-op elsewhere.
void registerUrlScheme();

// The command that opens an address with `executable`: "\"<exe>\" \"%1\"".
QString urlSchemeCommand(const QString& executable);

// Whether `value`, the decoded `pair` parameter of a start address, is a pairing code as a
// whole: 8 to 12 characters, each an ASCII letter, digit or "-". A blank or a line break
// before or after it makes it no code.
bool isPairCode(const QString& value);

}  // namespace quendrix
