// What a start that cannot go on tells the user. A GUI program on Windows has no console,
// so there a message box in the chosen language comes first; everywhere the English line
// goes to the error stream. Main thread, before or after the application object exists.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quendrix {

// Started again on a data folder whose till is open but does not answer.
inline constexpr const char* kAlreadyOpenMessage =
    "the till already open on this data folder does not answer; close it and start again";

struct FatalMessage {
    std::string title;
    std::string text;
    bool rightToLeft = true;
};

// The box for `reason` (one of the fixed English messages of the start-up) with `detail`
// (may be empty) in `language` ("ur" or "en"): "Velmora could not start.", the reason and
// the detail, each in that language where the text table has it.
FatalMessage fatalMessage(std::string_view reason, std::string_view detail,
                          const std::string& language);

// The language chosen in the preferences of `dataDir`; "ur" when they cannot be read.
std::string chosenLanguage(const QString& dataDir);

// Shows the box (Windows), then writes the line and ends the process (fatalStop).
[[noreturn]] void stopStart(const char* reason, const std::string& detail, const QString& dataDir);

}  // namespace quendrix
