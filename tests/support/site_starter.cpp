/*
 * Runs a program as a child process with pipes on its standard input and output, and lets tests
 * look up what it printed while starting. The constructor forks, then collects output lines in
 * m_lines until one reads "ready"; the lookups by key search that list, and the start itself uses
 * them to find the URL and the port. Holding the input pipe open keeps the child running, so
 * stop() closes that end first and turns to signals later. m_pid tells whether a child is still to
 * be waited for, which lets stop() run again from the destructor.
 */
#include "tests/support/site_starter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quendrix::testing {

std::string siteProgram() {
    // A variable that is set but empty counts as unset.
    if (const char* path = std::getenv("VELMORA_SITE"); path && *path) return path;
#ifdef VELMORA_SITE_PATH
    return VELMORA_SITE_PATH;
#else
    return {};
#endif
}

SiteStarter::SiteStarter(std::vector<std::string> args, std::string program,
                         std::string adminSecret)
    : m_secret(std::move(adminSecret)) {
    if (program.empty()) program = siteProgram();
    if (program.empty()) throw std::runtime_error("velmora-site: set VELMORA_SITE");
    if (m_secret.empty()) {
        std::random_device random;
        m_secret = "admin-" + std::to_string(random()) + std::to_string(random());
    }
    std::vector<std::string> all = {program, "--port", "0", "--exit-on-stdin-eof"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // The caller's own value is left out, so the child's environment holds this name once,
        // with the secret added below.
        if (std::string(*e).rfind("VELMORA_ADMIN_SECRET=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("VELMORA_ADMIN_SECRET=" + m_secret);
    // Made before the fork: the child only calls what is safe after it.
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of `all` and `env`, so neither vector may change from
    // here until execve.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Close-on-exec, so no other child the test starts holds the site's input open.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // dup2 leaves close-on-exec off on the new descriptor, so these two ends survive execve
        // while the originals do not.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execve(argv[0], argv.data(), envp.data());
        // _exit skips the parent's exit handlers and buffered output, which fork copied into the
        // child.
        _exit(127);
    }
    // Unless the parent closes its copy of out[1], a child that dies early would never show as end
    // of output.
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    readUntilReady();
}

SiteStarter::~SiteStarter() { stop(); }

int SiteStarter::stop() {
    if (m_pid <= 0) return m_exit;
    if (m_stdin >= 0) close(m_stdin), m_stdin = -1;
    int status = 0;
    bool ended = false;
    // Signal 0 stands for "send nothing yet". Each round polls 200 times, 10 ms apart, which makes
    // the 2 s.
    for (int signal : {0, SIGTERM, SIGKILL}) {
        if (signal) kill(m_pid, signal);
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended) break;
    }
    if (!ended) waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_stdout >= 0) close(m_stdout), m_stdout = -1;
    m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exit;
}

std::string SiteStarter::line(const std::string& key) const {
    for (const auto& l : m_lines) {
        if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
    }
    return {};
}

std::string SiteStarter::word(const std::string& key, std::size_t index) const {
    const std::string rest = line(key);
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const std::size_t end = rest.find(' ', start);
        if (i == index) return rest.substr(start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

std::string SiteStarter::field(const std::string& key, const std::string& name) const {
    // The added blanks let the first and last words match whole. With "password abc" and the name
    // "password", `at` is 0, `start` is 10 and the result is "abc".
    const std::string rest = " " + line(key) + " ";
    const std::size_t at = rest.find(" " + name + " ");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 2;
    return rest.substr(start, rest.find(' ', start) - start);
}

void SiteStarter::readUntilReady() {
    std::string buffer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char chunk[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_stdout, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = read(m_stdout, chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t at;
        // One read may bring several lines or part of one; an unfinished line stays in `buffer`
        // for the next read.
        while ((at = buffer.find('\n')) != std::string::npos) {
            std::string l = buffer.substr(0, at);
            buffer.erase(0, at + 1);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l == "ready") {
                m_url = line("url");
                const std::string listening = line("listening");
                const std::string& address = listening.empty() ? m_url : listening;
                if (m_url.empty()) break;
                m_port = std::stoi(address.substr(address.rfind(':') + 1));
                return;
            }
            m_lines.push_back(l);
        }
    }
    // A constructor that throws gets no destructor call, so the child is ended and the pipes
    // closed here.
    stop();
    throw std::runtime_error("velmora-site did not start");
}

}  // namespace quendrix::testing
