// quendrix-stand-in-printer: a receipt printer on loopback for trying the till's direct
// printing without paper. Each job is written as job-N.pbm (the picture) and job-N.txt
// (the commands) into the output folder.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/stand-in-printer/stand_in_printer.h"

namespace {

// Written from a signal handler, hence volatile sig_atomic_t, a type the language allows a handler
// to set.
volatile std::sig_atomic_t g_stop = 0;

// Packs the one-byte dots back into binary PBM, where 1 is black, the highest bit is leftmost and
// each row fills whole bytes. A job without raster gives just the header with size 0 0. In the
// text file only "text" commands show their bytes; an "unknown" shows its name alone.
void writeJob(const quendrix::standin::PrinterJob& job, const std::string& base) {
    const auto& p = job.picture;
    std::ofstream pbm(base + ".pbm", std::ios::binary);
    pbm << "P4\n" << p.width << ' ' << p.height << '\n';
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; x += 8) {
            unsigned char b = 0;
            for (int k = 0; k < 8 && x + k < p.width; ++k)
                if (p.black(x + k, y)) b |= static_cast<unsigned char>(0x80 >> k);
            pbm.put(static_cast<char>(b));
        }
    }
    std::ofstream txt(base + ".txt");
    for (const auto& c : job.commands) {
        txt << c.name;
        for (int a : c.args) txt << ' ' << a;
        if (c.name == "text") txt << " \"" << c.text << '"';
        txt << '\n';
    }
    for (const auto& problem : job.problems) txt << "problem: " << problem << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    int port = 9100;
    std::string out = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given last, without its value, fails this test and ends in the usage message with
        // exit code 2.
        if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--out DIR]\n", argv[0]);
            return 2;
        }
    }
    quendrix::standin::StandInPrinter printer;
    if (!printer.start(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Prints printer.port() rather than `port`, because with --port 0 the system picks the number.
    std::printf("stand-in printer on 127.0.0.1:%d, jobs into %s\n", printer.port(), out.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::size_t written = 0;
    while (!g_stop) {
        // Waits for one job more than those written, but at most 200 ms, so that g_stop is looked
        // at again even when no job comes.
        printer.waitForJobs(written + 1, std::chrono::milliseconds(200));
        const auto jobs = printer.jobs();
        // Several jobs may have ended since the last pass; `written` is both the count done and
        // the index of the next, so index 0 becomes job-1.
        for (; written < jobs.size(); ++written) {
            const std::string base = out + "/job-" + std::to_string(written + 1);
            writeJob(jobs[written], base);
            std::printf("job %zu: %dx%d dots, %zu commands -> %s.pbm\n", written + 1,
                        jobs[written].picture.width, jobs[written].picture.height,
                        jobs[written].commands.size(), base.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
