// The Windows print spooler fed RAW: bytes handed to a print queue reach its printer
// unchanged (how ESC/POS gets to a receipt printer installed in Windows), and the list of
// queues. Windows only; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendrix::win {

// Throws std::system_error with the Win32 error code when the queue cannot be opened
// (ERROR_INVALID_PRINTER_NAME for a name that no queue has).
void checkPrintQueue(const std::string& queue);

// Sends `bytes` to the queue as one document named `docName` of data type "RAW". Throws
// std::system_error with the Win32 error code of the step that failed; a document that
// was started and failed later is deleted from the queue.
void printRaw(const std::string& queue, const std::string& docName, std::string_view bytes);

// The names of this computer's print queues, local and connected; empty when none.
std::vector<std::string> printQueues();

}  // namespace quendrix::win
