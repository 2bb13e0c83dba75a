// Runs quendrix-cli as a child process with given arguments and standard input.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quendrix::testing {

struct CliRun {
    int exitCode = -1;  // -1 when killed
    std::string out;
    std::string err;
};

// The constructor starts the child; `readLines` and `kill9` may follow. `finish` comes last and
// once, since it reaps the child and closes both read ends.
class CliProcess {
  public:
    explicit CliProcess(const std::vector<std::string>& args, const std::string& input = "") {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            // The child's own copy of `in[1]` would otherwise keep its standard input from ever
            // ending.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            std::vector<std::string> all = {QUENDRIX_CLI_PATH};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            // These pointers reach into `all`, which is complete by now and must not change before
            // `execv`.
            for (auto& arg : all) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(QUENDRIX_CLI_PATH, argv.data());
            // Reached only when `execv` fails. `_exit` skips the exit handlers and stdio buffers
            // copied from the test program.
            _exit(127);
        }
        // While the parent held a write end, reading the output would never come to an end.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        if (!input.empty()) (void)!write(in[1], input.data(), input.size());
        close(in[1]);
        m_out = fdopen(out[0], "r");
        m_err = err[0];
    }

    // Reads standard output line by line until `stop` says so (true) or the output ends.
    void readLines(const std::function<bool(const std::string&)>& stop) {
        // A line longer than 4095 characters reaches `stop` in pieces.
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, m_out)) {
            m_run.out += buffer;
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (stop(line)) return;
        }
    }

    void kill9() { kill(m_pid, SIGKILL); }

    CliRun finish() {
        // Takes whatever an earlier `readLines` left, so `out` holds the whole output.
        readLines([](const std::string&) { return false; });
        char buffer[4096];
        ssize_t n;
        while ((n = read(m_err, buffer, sizeof buffer)) > 0) m_run.err.append(buffer, n);
        int status = 0;
        waitpid(m_pid, &status, 0);
        // A child ended by a signal has no exit status, hence the -1.
        m_run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::fclose(m_out);
        close(m_err);
        return m_run;
    }

  private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_err = -1;
    CliRun m_run;
};

inline CliRun runCli(const std::vector<std::string>& args, const std::string& input = "") {
    return CliProcess(args, input).finish();
}

}  // namespace quendrix::testing
