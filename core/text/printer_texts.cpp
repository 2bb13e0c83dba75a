/*
 * Supplies a fixed list of text pairs for printing: failures, printer settings, drawer and
 * test-print messages, each an Urdu source with its English. The lookup in translate.cpp loads
 * these pairs into its index after those of textTable(), so a source present in both lists keeps
 * the English from textTable(). The Urdu string is the lookup key, compared byte for byte;
 * rewording it here without the same change where it is passed to translate() leaves that text in
 * Urdu while English is chosen.
 */
#include "core/text/text_table.h"

namespace quendrix {

// The table is a function-local static, so the first call builds it, and threads that call
// meanwhile wait until it is complete. The returned reference stays valid until static objects are
// destroyed at exit. A new pair must hold the Urdu first and the English second: both fields are
// plain strings, so a swapped pair would compile and then fail to match its Urdu text.
const std::vector<TextEntry>& printerTexts() {
    // clang-format off
    static const std::vector<TextEntry> table{
        // A print that failed.
        {"پرنٹر سے رابطہ نہیں ہو سکا۔ دیکھیں کہ پرنٹر آن ہے اور جڑا ہوا ہے۔", "Could not reach the printer. Check that it is switched on and connected."},
        {"پرنٹر نے رسید پوری نہیں لی۔ کاغذ اور ڈھکن دیکھیں۔", "The printer did not take the whole receipt. Check the paper and the cover."},
        {"پرنٹر میں کاغذ ختم ہے۔", "The printer is out of paper."},
        {"پرنٹر کا ڈھکن کھلا ہے۔", "The printer's cover is open."},
        {"یہ پرنٹر نہیں ملا۔ سیٹنگ میں اس کا نام یا پتا دیکھیں۔", "This printer was not found. Check its name or address in the settings."},
        {"اس پرنٹر پر لکھنے کی اجازت نہیں۔", "No permission to write to this printer."},
        {"پرنٹر کا پتا درست لکھیں", "Enter a valid printer address"},
        {"یہ کنکشن اس کمپیوٹر پر دستیاب نہیں", "This connection is not available on this computer"},
        {"رسید نہیں چھپی", "Receipt not printed"},
        {"بل محفوظ ہے، دوبارہ پرنٹ کر سکتے ہیں۔", "The bill is saved; you can print it again."},
        {"کاغذ ختم ہونے والا ہے", "The paper is running low"},
        // The till.
        {"محفوظ کر کے پرنٹ کریں", "Save and print"},
        // The printer's settings.
        {"پرنٹر", "Printer"},
        {"رسید پرنٹر", "Receipt printer"},
        {"کنکشن", "Connection"},
        {"پرنٹ ڈائیلاگ", "Print dialog"},
        {"نیٹ ورک پرنٹر", "Network printer"},
        {"سیریل یا USB پرنٹر", "Serial or USB printer"},
        {"ونڈوز پرنٹر", "Windows printer"},
        {"پرنٹر کا IP پتا", "Printer's IP address"},
        {"ڈیوائس فائل", "Device file"},
        {"پرنٹر کا نام", "Printer name"},
        {"ملے ہوئے پرنٹر", "Printers found"},
        {"کاغذ کی چوڑائی", "Paper width"},
        {"نقطے", "dots"},
        {"ملی میٹر", "mm"},
        {"نقد بل محفوظ ہونے پر دراز کھولیں", "Open the cash drawer when a cash bill is saved"},
        {"بل محفوظ ہوتے ہی رسید پرنٹ کریں", "Print the receipt as soon as a bill is saved"},
        {"رسید سسٹم کے پرنٹ ڈائیلاگ سے چھپتی ہے۔ دراز کے لیے پرنٹر سے سیدھا کنکشن چنیں۔", "Receipts print through the system's print dialog. For the drawer, choose a direct connection."},
        {"رسید اردو سمیت تصویر کی صورت میں سیدھی پرنٹر کو جاتی ہے۔", "Receipts go straight to the printer as a picture, Urdu included."},
        {"یہ سیٹنگ صرف اسی کمپیوٹر کی ہے اور سنک نہیں ہوتی۔", "These settings belong to this computer alone and are not synced."},
        {"ٹیسٹ پرنٹ", "Test print"},
        {"دراز کھولیں", "Open drawer"},
        {"سیٹنگ محفوظ ہو گئی", "Settings saved"},
        {"سیٹنگ محفوظ نہیں ہو سکی", "The settings could not be saved"},
        {"رسید پرنٹ ہو رہی ہے…", "Printing the receipt…"},
        {"ٹیسٹ پرنٹ بھیج دیا", "Test print sent"},
        {"دراز کو کھلنے کا اشارہ بھیج دیا", "The drawer was told to open"},
        {"پرنٹر ٹھیک کام کر رہا ہے", "The printer is working"},
    };
    // clang-format on
    return table;
}

}  // namespace quendrix
