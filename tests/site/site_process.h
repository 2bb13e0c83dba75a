// Starts velmora-site on a free loopback port for a test and stops it again. One object per
// site; use it from the test's thread. The program is $VELMORA_SITE, else VELMORA_SITE_PATH.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quendrix::testing {

class SiteProcess {
  public:
    using Json = nlohmann::ordered_json;

    // Runs "velmora-site --port 0 --exit-on-stdin-eof ARGS" with a random admin secret given
    // through the environment, and waits for its "ready" line.
    explicit SiteProcess(std::vector<std::string> args = {}, std::string program = {}) {
        if (program.empty()) {
            if (const char* env = std::getenv("VELMORA_SITE")) program = env;
#ifdef VELMORA_SITE_PATH
            if (program.empty()) program = VELMORA_SITE_PATH;
#endif
        }
        if (program.empty()) throw std::runtime_error("velmora-site: set VELMORA_SITE");
        m_secret = "test-" + std::to_string(::getpid()) + "-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        std::vector<std::string> all = {program, "--port", "0", "--exit-on-stdin-eof"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::string(*e).rfind("VELMORA_ADMIN_SECRET=", 0) != 0) env.emplace_back(*e);
        }
        env.push_back("VELMORA_ADMIN_SECRET=" + m_secret);
        std::vector<char*> argv, envp;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork failed");
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        m_stdout = out[0];
        readUntilReady();
    }

    ~SiteProcess() { stop(); }
    SiteProcess(const SiteProcess&) = delete;
    SiteProcess& operator=(const SiteProcess&) = delete;

    // Closes its standard input, then waits; SIGKILL after 5 s. Returns the exit status.
    int stop() {
        if (m_pid <= 0) return m_exit;
        if (m_stdin >= 0) close(m_stdin), m_stdin = -1;
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_stdout >= 0) close(m_stdout), m_stdout = -1;
        m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_exit;
    }

    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::string& url() const { return m_url; }
    const std::string& adminSecret() const { return m_secret; }
    // The rest of the start-up line that begins with `key` ("demo pair-code" -> "ABCD-EF23").
    std::string line(const std::string& key) const {
        for (auto& l : m_lines) {
            if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
        }
        return {};
    }
    // The word after `word` in the line that begins with `key`.
    std::string field(const std::string& key, const std::string& word) const {
        std::string rest = " " + line(key) + " ";
        size_t at = rest.find(" " + word + " ");
        if (at == std::string::npos) return {};
        size_t start = at + word.size() + 2;
        return rest.substr(start, rest.find(' ', start) - start);
    }

    Json adminGet(const std::string& path) {
        auto res = client().Get(path.c_str(), httplib::Headers{{"X-Admin-Secret", m_secret}});
        return checked(res, path);
    }
    Json adminPost(const std::string& path, const Json& body = Json::object()) {
        auto res = client().Post(path.c_str(), httplib::Headers{{"X-Admin-Secret", m_secret}},
                                 body.dump(), "application/json");
        return checked(res, path);
    }
    Json adminDelete(const std::string& path) {
        auto res = client().Delete(path.c_str(), httplib::Headers{{"X-Admin-Secret", m_secret}});
        return checked(res, path);
    }

    // A two-step code of `login` that the site takes now (moving its clock on a step when the
    // current code was already used).
    std::string twoFactorCode(const std::string& login) {
        return adminPost("/admin/two-factor-code", {{"login", login}})["code"];
    }
    // Moves the site's clock on (waits, expiries, two-step codes); returns its new time.
    long long advanceClock(long long seconds) {
        return adminPost("/admin/clock", {{"advance_seconds", seconds}})["now"];
    }

  private:
    httplib::Client client() {
        httplib::Client c("127.0.0.1", m_port);
        c.set_read_timeout(120, 0);
        return c;
    }

    static Json checked(const httplib::Result& res, const std::string& path) {
        if (!res) throw std::runtime_error("admin " + path + ": no answer");
        if (res->status < 200 || res->status > 299) {
            throw std::runtime_error("admin " + path + ": " + std::to_string(res->status) + " " +
                                     res->body);
        }
        return Json::parse(res->body);
    }

    void readUntilReady() {
        std::string buffer;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char chunk[4096];
        while (true) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_stdout, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            ssize_t n = read(m_stdout, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<size_t>(n));
            size_t at;
            while ((at = buffer.find('\n')) != std::string::npos) {
                std::string l = buffer.substr(0, at);
                buffer.erase(0, at + 1);
                if (l == "ready") {
                    std::string listening = line("listening");
                    m_port = std::stoi(listening.substr(listening.rfind(':') + 1));
                    m_url = line("url");
                    return;
                }
                m_lines.push_back(l);
            }
        }
        stop();
        throw std::runtime_error("velmora-site did not start");
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_exit = -1;
    int m_port = 0;
    std::string m_url;
    std::string m_secret;
    std::vector<std::string> m_lines;
};

}  // namespace quendrix::testing
