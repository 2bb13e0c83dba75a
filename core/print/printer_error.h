// The one failure of printing: the Urdu text the till shows (translated where it is shown)
// and, apart from it, what the system said, shown as it is. Safe to copy between threads.
#pragma once

#include <stdexcept>
#include <string>

namespace quendrix {

// The texts a failed print is told by.
inline constexpr const char* kPrinterUnreachable =
    "پرنٹر سے رابطہ نہیں ہو سکا۔ دیکھیں کہ پرنٹر آن ہے اور جڑا ہوا ہے۔";
inline constexpr const char* kPrinterStalled = "پرنٹر نے رسید پوری نہیں لی۔ کاغذ اور ڈھکن دیکھیں۔";
inline constexpr const char* kPrinterPaperOut = "پرنٹر میں کاغذ ختم ہے۔";
inline constexpr const char* kPrinterCoverOpen = "پرنٹر کا ڈھکن کھلا ہے۔";
inline constexpr const char* kPrinterNotFound =
    "یہ پرنٹر نہیں ملا۔ سیٹنگ میں اس کا نام یا پتا دیکھیں۔";
inline constexpr const char* kPrinterNoPermission = "اس پرنٹر پر لکھنے کی اجازت نہیں۔";
inline constexpr const char* kPrinterBadAddress = "پرنٹر کا پتا درست لکھیں";
inline constexpr const char* kPrinterNotHere = "یہ کنکشن اس کمپیوٹر پر دستیاب نہیں";

class PrinterError : public std::runtime_error {
  public:
    explicit PrinterError(const std::string& text, const std::string& detail = {})
        : std::runtime_error(detail.empty() ? text : text + " (" + detail + ")"),
          m_text(text),
          m_detail(detail) {}

    // One of the texts above.
    const std::string& text() const { return m_text; }
    // The address, device or system message; may be empty.
    const std::string& detail() const { return m_detail; }

  private:
    std::string m_text;
    std::string m_detail;
};

}  // namespace quendrix
