/*
 * Checks how printer settings are read, corrected and refused before any link is opened. A typed
 * address is parsed into host and port, and checkedPrinterSettings builds on the same reading to
 * return a tidied copy that holds only what the chosen kind can use. Input that cannot be used
 * ends in a PrinterError, whose text is a fixed message for the user and whose detail carries the
 * particulars. The last test holds those messages to having an English translation.
 */
#include "core/print/printer_settings.h"

#include <gtest/gtest.h>

#include "core/print/printer_error.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

// A port left out becomes 9100, and digits of other scripts are turned into plain ones. More than
// one colon without brackets means the whole text is an IPv6 host: "fe80::abcd:1" keeps its ":1"
// and gets port 9100, while "[fe80::1]:9100" names its port after the bracket.
TEST(NetworkAddress, ReadsWhatAShopkeeperTypes) {
    struct Case {
        const char* typed;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"192.168.1.50", "192.168.1.50", 9100},
        {" 192.168.1.50 ", "192.168.1.50", 9100},
        {"192.168.1.50:9101", "192.168.1.50", 9101},
        {"۱۹۲.۱۶۸.۱.۵۰", "192.168.1.50", 9100},       // Urdu digits
        {"١٩٢.١٦٨.١.٥٠:٩١٠٠", "192.168.1.50", 9100},  // Arabic digits
        {"printer.local", "printer.local", 9100},
        {"counter-printer:9100", "counter-printer", 9100},
        {"[fe80::1]:9100", "fe80::1", 9100},
        {"[::1]", "::1", 9100},
        {"fe80::abcd:1", "fe80::abcd:1", 9100},
        {"localhost:65535", "localhost", 65535},
    };
    for (const Case& c : cases) {
        const NetworkAddress a = parseNetworkAddress(c.typed);
        EXPECT_EQ(a.host, c.host) << c.typed;
        EXPECT_EQ(a.port, c.port) << c.typed;
    }
}

// Near misses are refused, not repaired: "192.168.1" is not taken as a host name, and port 0 or
// 65536 is out of range.
TEST(NetworkAddress, RefusesWhatItWouldHaveToGuess) {
    for (const char* typed : {"",
                              "   ",
                              "192.168.1",
                              "192.168.1.500",
                              "192.168.1.50:",
                              "192.168.1.50:0",
                              "192.168.1.50:65536",
                              "192.168.1.50:91a",
                              "192.168.1.50:-1",
                              "192.168 .1.50",
                              "http://192.168.1.50",
                              "tcp://printer:9100",
                              "[fe80::1",
                              "[fe80::1]x",
                              "[printer]:9100",
                              "printer..local",
                              ".printer",
                              "-printer",
                              "پرنٹر",
                              "192.168.1.50۔"}) {
        try {
            parseNetworkAddress(typed);
            ADD_FAILURE() << "accepted \"" << typed << "\"";
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.text(), kPrinterBadAddress) << typed;
            // The detail is the text exactly as typed, spaces included, so the message can show
            // the user their own input.
            EXPECT_EQ(e.detail(), typed);
        }
    }
}

TEST(PrinterSettings, KindNamesRoundTrip) {
    for (PrinterKind kind :
         {PrinterKind::Dialog, PrinterKind::Network, PrinterKind::Device, PrinterKind::Queue})
        EXPECT_EQ(parsePrinterKind(printerKindName(kind)), kind);
    // Names are matched by exact case, and an unknown or empty name gives no kind instead of a
    // default one.
    EXPECT_EQ(parsePrinterKind("Network"), std::nullopt);
    EXPECT_EQ(parsePrinterKind(""), std::nullopt);
}

// Checking returns a corrected copy and has two answers to bad values. A paper width of 300, not
// one of the known widths, falls back to the default, but an unreadable address throws, since no
// default could find the printer.
TEST(PrinterSettings, CheckingKeepsWhatTheKindCanUse) {
    PrinterSettings dialog;
    dialog.address = "left over";
    dialog.drawer = true;
    dialog.autoPrint = true;
    const PrinterSettings d = checkedPrinterSettings(dialog);
    EXPECT_EQ(d.address, "");
    EXPECT_FALSE(d.drawer);  // the dialog cannot reach a drawer
    EXPECT_TRUE(d.autoPrint);

    PrinterSettings network;
    network.kind = PrinterKind::Network;
    network.address = " ۱۹۲.۱۶۸.۱.۵۰:۹۱۰۰ ";
    network.paperDots = 300;
    network.drawer = true;
    const PrinterSettings n = checkedPrinterSettings(network);
    // The port is written out even when it is the default, and the Urdu digits and outer spaces
    // are gone, so the address has one plain form.
    EXPECT_EQ(n.address, "192.168.1.50:9100");
    EXPECT_EQ(n.paperDots, kDefaultPaperDots);
    EXPECT_TRUE(n.drawer);

    network.address = "192.168.1";
    EXPECT_THROW(checkedPrinterSettings(network), PrinterError);
    for (int dots : kPaperDots) {
        // The address is set again because the case above left an unreadable one, which would
        // throw before the width could be looked at.
        network.address = "10.0.0.9";
        network.paperDots = dots;
        EXPECT_EQ(checkedPrinterSettings(network).paperDots, dots);
    }
}

TEST(PrinterSettings, DeviceFilesAndQueuesBelongToTheirSystems) {
    PrinterSettings device;
    device.kind = PrinterKind::Device;
    PrinterSettings queue;
    queue.kind = PrinterKind::Queue;
    queue.address = "POS-80";
#ifdef _WIN32
    EXPECT_THROW(checkedPrinterSettings(device), PrinterError);
    EXPECT_EQ(checkedPrinterSettings(queue).address, "POS-80");
#else
    // A device needs an absolute path: empty, blank and relative ones such as "usb/lp0" are
    // refused, while outer spaces are trimmed from a good one.
    for (const char* bad : {"", "  ", "usb/lp0", "lp0"}) {
        device.address = bad;
        try {
            checkedPrinterSettings(device);
            ADD_FAILURE() << bad;
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.text(), kPrinterBadAddress);
        }
    }
    device.address = " /dev/usb/lp0 ";
    EXPECT_EQ(checkedPrinterSettings(device).address, "/dev/usb/lp0");
    try {
        checkedPrinterSettings(queue);
        ADD_FAILURE() << "a queue outside Windows";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.text(), kPrinterNotHere);
    }
#endif
}

TEST(PrinterError, EveryMessageHasItsEnglish) {
    for (const char* text :
         {kPrinterUnreachable, kPrinterStalled, kPrinterPaperOut, kPrinterCoverOpen,
          kPrinterNotFound, kPrinterNoPermission, kPrinterBadAddress, kPrinterNotHere}) {
        const std::string english = translate(text, "en");
        // A message without a translation would come back unchanged, which this line catches.
        EXPECT_NE(english, text);
        // These four bytes begin the UTF-8 form of U+0600 to U+06FF, so finding one means
        // Arabic-script letters were left in the English text.
        EXPECT_EQ(english.find_first_of("\xd8\xd9\xda\xdb"), std::string::npos) << english;
    }
    const PrinterError e(kPrinterUnreachable, "10.0.0.9:9100: Connection refused");
    EXPECT_EQ(e.text(), kPrinterUnreachable);
    std::string expected = kPrinterUnreachable;
    // what() joins the two parts as the text, a space and the detail in brackets, while text()
    // stays bare for translation.
    expected.append(" (10.0.0.9:9100: Connection refused)");
    EXPECT_EQ(std::string(e.what()), expected);
}

}  // namespace
}  // namespace quendrix
