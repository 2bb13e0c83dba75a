// Starts velmora-site on a free loopback port for a test or a benchmark and stops it again.
// Use from one thread.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/curl_transport.h"
#include "core/store/local_store.h"

namespace quendrix::testing {

// The velmora-site program of this build: VELMORA_SITE when set, else the build's own.
inline std::string siteProgram() {
    if (const char* path = std::getenv("VELMORA_SITE")) return path;
#ifdef VELMORA_SITE_PATH
    return VELMORA_SITE_PATH;
#else
    // Benchmarks: BUILD/bench/NAME next to BUILD/site/velmora-site.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "site" / "velmora-site").string();
#endif
}

class SiteProcess {
  public:
    explicit SiteProcess(std::vector<std::string> args = {}) {
        std::random_device random;
        m_secret = "admin-" + std::to_string(random()) + std::to_string(random());
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
        const std::string program = siteProgram();
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            setenv("VELMORA_ADMIN_SECRET", m_secret.c_str(), 1);
            std::vector<std::string> all = {program, "--port", "0", "--exit-on-stdin-eof"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& arg : all) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_stdin = toChild[1];
        m_stdout = fdopen(fromChild[0], "r");
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, m_stdout)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (line == "ready") break;
            m_lines.push_back(line);
        }
        m_url = line("url");
        if (m_url.empty()) {
            stop();
            throw std::runtime_error("velmora-site did not start: " + program);
        }
        m_transport = makeCurlTransport();
    }

    ~SiteProcess() { stop(); }
    SiteProcess(const SiteProcess&) = delete;
    SiteProcess& operator=(const SiteProcess&) = delete;

    const std::string& url() const { return m_url; }
    int port() const { return std::stoi(m_url.substr(m_url.rfind(':') + 1)); }

    // The rest of the first output line that starts with `prefix` and a blank, or "".
    std::string line(const std::string& prefix) const {
        for (const auto& l : m_lines) {
            if (l.rfind(prefix + " ", 0) == 0) return l.substr(prefix.size() + 1);
        }
        return {};
    }

    // Word `index` (from 0) of line(prefix).
    std::string word(const std::string& prefix, std::size_t index) const {
        std::string rest = line(prefix);
        std::size_t start = 0;
        for (std::size_t i = 0;; ++i) {
            const std::size_t end = rest.find(' ', start);
            if (i == index) return rest.substr(start, end == std::string::npos ? end : end - start);
            if (end == std::string::npos) return {};
            start = end + 1;
        }
    }

    Json adminPost(const std::string& path, const Json& body) const {
        return admin("POST", path, body);
    }
    Json adminGet(const std::string& path) const { return admin("GET", path, std::nullopt); }
    Json adminDelete(const std::string& path) const { return admin("DELETE", path, std::nullopt); }

    // A two-step code of `login` that the site takes now (moving its clock on a step when the
    // current code was already used).
    std::string twoFactorCode(const std::string& login) const {
        return adminPost("/admin/two-factor-code", {{"login", login}})["code"];
    }

    void stop() {
        if (m_pid <= 0) return;
        m_transport.reset();  // its kept-alive connections would hold the site's stop up
        if (m_stdin >= 0) close(m_stdin);
        m_stdin = -1;
        for (int signal : {0, SIGTERM, SIGKILL}) {
            if (signal) kill(m_pid, signal);
            for (int i = 0; i < 200 && m_pid > 0; ++i) {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_pid = -1;
                if (m_pid > 0) usleep(10'000);
            }
            if (m_pid <= 0) break;
        }
        if (m_stdout) std::fclose(m_stdout);
        m_stdout = nullptr;
    }

  private:
    Json admin(const std::string& method, const std::string& path,
               const std::optional<Json>& body) const {
        HttpRequest request;
        request.method = method;
        request.url = m_url + path;
        request.headers = {{"X-Admin-Secret", m_secret}, {"Content-Type", "application/json"}};
        if (body) request.body = body->dump();
        const HttpResponse response = m_transport->send(request);
        if (response.status < 200 || response.status > 299) {
            throw std::runtime_error("admin " + path + ": HTTP " + std::to_string(response.status) +
                                     " " + response.body);
        }
        return response.body.empty() ? Json::object() : Json::parse(response.body);
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    FILE* m_stdout = nullptr;
    std::string m_secret;
    std::string m_url;
    std::vector<std::string> m_lines;
    std::shared_ptr<HttpTransport> m_transport;
};

}  // namespace quendrix::testing
