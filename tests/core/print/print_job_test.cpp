// Jobs sent over real links: the stand-in printer on loopback (a network printer that
// answers or ignores status queries, runs out of paper, stops reading) and device files.
#include "core/print/print_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/print/printer_error.h"
#include "tools/stand-in-printer/stand_in_printer.h"

namespace quendrix {
namespace {

using standin::Behaviour;
using standin::StandInPrinter;
using std::chrono::milliseconds;

// The generator is seeded with the same number on each call, so one size gives the same dots every
// time and a failed comparison can be repeated. Rows come in groups of 20: rows 0 to 19 get about
// one black dot in three, rows 20 to 39 stay white, and so on, which gives the printer both dense
// and blank stretches.
MonoBitmap receiptLike(int width, int height) {
    MonoBitmap picture(width, height);
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((y / 20) % 2 == 0 && random() % 3 == 0) picture.setBlack(x, y);
    return picture;
}

PrinterSettings networkPrinter(int port) {
    PrinterSettings s;
    s.kind = PrinterKind::Network;
    s.address = "127.0.0.1:" + std::to_string(port);
    return s;
}

// The waits are short so that the failing cases end quickly. The time limits in the tests, 3000
// and 5000 ms, leave room above them: a silent printer costs one status wait of 300 ms, and a
// blocked write 600 ms.
PrinterTimeouts quick() {
    PrinterTimeouts t;
    t.connect = milliseconds(2000);
    t.write = milliseconds(600);
    t.status = milliseconds(300);
    return t;
}

// The picture the printer decoded, as the till's bitmap.
MonoBitmap decoded(const standin::PrinterJob& job) {
    // The size comes from what the printer received, not from what was sent, so a lost or extra
    // row makes the later comparison fail by size as well as by dots.
    MonoBitmap back(job.picture.width, job.picture.height);
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x) back.setBlack(x, y, job.picture.black(x, y));
    return back;
}

// Only the message text is returned, without the detail. A send that succeeds gives "no failure",
// which then shows up in the failed comparison, and an exception of another type passes through
// and fails the test by itself.
std::string failureText(const std::function<void()>& send) {
    try {
        send();
    } catch (const PrinterError& e) {
        return e.text();
    }
    return "no failure";
}

// The job is followed end to end: the outcome the sender reports, the picture decoded on the far
// side, and the exact order of commands. The drawer command must come before the first band, so
// the drawer does not wait for the paper.
TEST(PrintJob, AReceiptWithTheDrawerReachesTheNetworkPrinter) {
    StandInPrinter printer;
    ASSERT_TRUE(printer.start());
    const MonoBitmap picture = receiptLike(576, 700);
    const PrintOutcome outcome =
        sendPrintJob(networkPrinter(printer.port()), PrintJob{true, picture}, quick());
    EXPECT_TRUE(outcome.statusKnown);
    EXPECT_FALSE(outcome.paperLow);
    // The printer is waited for before its jobs are read, as the send may return before the
    // printer has finished noting the job. The ASSERT also ends the test here if nothing came, so
    // at(0) is not called on an empty list.
    ASSERT_TRUE(printer.waitForJobs(1, milliseconds(3000)));
    const auto job = printer.jobs().at(0);
    EXPECT_TRUE(job.problems.empty());
    EXPECT_EQ(decoded(job), picture);
    // Asked for its state, then: init, drawer, three bands, feed, cut, asked again.
    const std::vector<std::string> expected{"DLE EOT", "DLE EOT", "ESC @", "ESC p", "GS v 0",
                                            "GS v 0",  "GS v 0",  "ESC d", "GS V",  "DLE EOT"};
    EXPECT_EQ(job.commandNames(), expected);
}

// A missing status answer is not an error: the job is sent whole, and only statusKnown tells the
// caller that paper and cover could not be checked.
TEST(PrintJob, APrinterThatNeverAnswersStillGetsTheJob) {
    Behaviour silent;
    silent.answersStatus = false;
    StandInPrinter printer(silent);
    ASSERT_TRUE(printer.start());
    const MonoBitmap picture = receiptLike(384, 300);
    const auto started = std::chrono::steady_clock::now();
    const PrintOutcome outcome =
        sendPrintJob(networkPrinter(printer.port()), PrintJob{false, picture}, quick());
    EXPECT_FALSE(outcome.statusKnown);
    // One status wait and no more.
    EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(3000));
    ASSERT_TRUE(printer.waitForJobs(1, milliseconds(3000)));
    const auto job = printer.jobs().at(0);
    EXPECT_EQ(decoded(job), picture);
    // The cut is the last command, so no second status query follows the job when the first went
    // unanswered. A printer that answers does get one there.
    EXPECT_EQ(job.commandNames().back(), "GS V");
}

// Both states are tried with and without the drawer, four sends in all. Each must fail with the
// text of its own state, yet the drawer command goes out if it was asked for, because the cash
// still has to be put away.
TEST(PrintJob, OutOfPaperOrCoverOpenSendsNoReceiptButTheDrawerStillOpens) {
    struct Case {
        const char* state;
        bool paperOut;
        bool coverOpen;
        const char* text;
    };
    const Case cases[] = {
        {"paper out", true, false, kPrinterPaperOut},
        {"cover open", false, true, kPrinterCoverOpen},
    };
    for (const Case& c : cases) {
        for (bool drawer : {true, false}) {
            SCOPED_TRACE(std::string(c.state) + (drawer ? ", drawer" : ", no drawer"));
            Behaviour b;
            b.paperOut = c.paperOut;
            b.coverOpen = c.coverOpen;
            StandInPrinter printer(b);
            ASSERT_TRUE(printer.start());
            EXPECT_EQ(failureText([&] {
                          sendPrintJob(networkPrinter(printer.port()),
                                       PrintJob{drawer, receiptLike(576, 100)}, quick());
                      }),
                      c.text);
            // A refused send still reaches the printer as a job, since the connection was made and
            // the state was asked for. That is why there is a record to wait for and count
            // commands in.
            ASSERT_TRUE(printer.waitForJobs(1, milliseconds(3000)));
            const auto names = printer.jobs().at(0).commandNames();
            EXPECT_EQ(std::count(names.begin(), names.end(), "GS v 0"), 0);
            EXPECT_EQ(std::count(names.begin(), names.end(), "ESC p"), drawer ? 1 : 0);
        }
    }
}

// Low paper differs from no paper: nothing is thrown, the flag is set in the outcome, and all 50
// rows arrive.
TEST(PrintJob, PaperRunningLowIsToldButPrints) {
    Behaviour low;
    low.paperLow = true;
    StandInPrinter printer(low);
    ASSERT_TRUE(printer.start());
    const PrintOutcome outcome = sendPrintJob(networkPrinter(printer.port()),
                                              PrintJob{false, receiptLike(576, 50)}, quick());
    EXPECT_TRUE(outcome.paperLow);
    ASSERT_TRUE(printer.waitForJobs(1, milliseconds(3000)));
    EXPECT_EQ(printer.jobs().at(0).picture.height, 50);
}

TEST(PrintJob, NoPrinterListeningIsUnreachable) {
    // The port number is kept because the error's detail must name the very address that was
    // tried, while the text stays the general message.
    const int port = standin::unusedLoopbackPort();
    try {
        sendPrintJob(networkPrinter(port), PrintJob{true, receiptLike(576, 50)}, quick());
        FAIL() << "sent to a closed port";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.text(), kPrinterUnreachable);
        EXPECT_NE(e.detail().find("127.0.0.1:" + std::to_string(port)), std::string::npos)
            << e.detail();
    }
}

// A printer that accepts the connection and then jams must not pass for a printed receipt. Success
// needs more than writes that return, so both ways of noticing the jam are tried.
TEST(PrintJob, APrinterThatStopsReadingIsStalledWithinTheTimeout) {
    struct Case {
        const char* what;
        bool answersStatus;
    };
    // The job fits in the links' buffers, so every write returns: answering, the query
    // after the job goes unanswered; silent, the bytes stay unacknowledged.
    for (const Case& c : {Case{"answers status", true}, Case{"never answers", false}}) {
        SCOPED_TRACE(c.what);
        Behaviour jammed;
        jammed.answersStatus = c.answersStatus;
        // The picture alone is 72 bytes a row times 200 rows, 14400 bytes, so the printer stops
        // with the job unfinished. The small receive buffer keeps its side from quietly taking in
        // all the rest.
        jammed.stopReadingAfter = 2000;
        jammed.receiveBufferBytes = 4096;
        StandInPrinter printer(jammed);
        ASSERT_TRUE(printer.start());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(failureText([&] {
                      sendPrintJob(networkPrinter(printer.port()),
                                   PrintJob{false, receiptLike(576, 200)}, quick());
                  }),
                  kPrinterStalled);
        EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(5000));
    }
}

// Each test gets a directory of its own, with a random number in its name so that runs side by
// side do not share files.
class DevicePortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("quendrix-print-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // The error code form of remove_all does not throw for a file system error, so a failed
        // clean-up cannot hide the test's own result.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Only the settings are built here and nothing is created on disk. Each test decides whether
    // the path is a file, a pipe or nothing at all.
    PrinterSettings device(const std::string& name) const {
        PrinterSettings s;
        s.kind = PrinterKind::Device;
        s.address = (m_dir / name).string();
        return s;
    }
    std::filesystem::path m_dir;
};

TEST_F(DevicePortTest, AJobIsWrittenToTheDeviceFileAsItIs) {
    const PrinterSettings s = device("lp0");
    // The file has to exist before the send, because a missing device is refused as not found and
    // is not created.
    std::ofstream(s.address).close();
    const PrintJob job{true, receiptLike(512, 400)};
    const PrintOutcome outcome = sendPrintJob(s, job, quick());
    EXPECT_FALSE(outcome.statusKnown);  // a plain file answers nothing
    // Binary mode keeps the bytes as written, which matters since the job is compared byte for
    // byte.
    std::ifstream in(s.address, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    // The status query first, then the job unchanged.
    EXPECT_EQ(written.str(), std::string("\x10\x04\x02\x10\x04\x04", 6) + printJobBytes(job));
}

// The picture is left empty because the send has to fail at opening the device, before any of the
// job matters.
TEST_F(DevicePortTest, AMissingDeviceIsNotFound) {
    EXPECT_EQ(failureText([&] {
                  sendPrintJob(device("no-such-lp"), PrintJob{true, {}}, quick());
              }),
              kPrinterNotFound);
}

TEST_F(DevicePortTest, ADeviceWithoutWritePermissionSaysSo) {
    // Permission bits do not stop root, so under root the send would not be refused and the test
    // would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write to any file";
    const PrinterSettings s = device("lp1");
    std::ofstream(s.address).close();
    ::chmod(s.address.c_str(), 0444);
    EXPECT_EQ(failureText([&] {
                  sendPrintJob(s, PrintJob{true, {}}, quick());
              }),
              kPrinterNoPermission);
}

TEST_F(DevicePortTest, ADeviceThatTakesNothingIsStalledWithinTheTimeout) {
    // A pipe nobody reads: full after 64 KiB, like a USB printer that stopped.
    const PrinterSettings s = device("jammed");
    // The picture is 72 bytes a row times 2000 rows, 144000 bytes, well over the 65536 the pipe
    // holds. The write therefore cannot finish and has to end by its timeout.
    ASSERT_EQ(::mkfifo(s.address.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureText([&] {
                  sendPrintJob(s, PrintJob{false, receiptLike(576, 2000)}, quick());
              }),
              kPrinterStalled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(5000));
}

}  // namespace
}  // namespace quendrix
