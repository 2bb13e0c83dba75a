// Starts velmora-site, the stand-in website, on a free loopback port for a test, a benchmark
// or the screenshot tour, and stops it again. The one way every test starts the site; the
// admin calls are left to the callers' own HTTP clients. POSIX only; one thread per object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quendrix::testing {

// The velmora-site program of this build: VELMORA_SITE when set, else the build's own.
std::string siteProgram();

class SiteStarter {
  public:
    // Runs "PROGRAM --port 0 --exit-on-stdin-eof ARGS" with `adminSecret` (a fresh random one
    // when empty) as VELMORA_ADMIN_SECRET, and waits up to 30 s for its "ready" line. The
    // site's standard error stays the caller's. Throws std::runtime_error when it does not
    // come up. An empty `program` is siteProgram().
    explicit SiteStarter(std::vector<std::string> args = {}, std::string program = {},
                         std::string adminSecret = {});
    ~SiteStarter();
    SiteStarter(const SiteStarter&) = delete;
    SiteStarter& operator=(const SiteStarter&) = delete;

    // Closes the site's standard input and waits for it to end; SIGTERM after 2 s, SIGKILL
    // after 2 s more. Returns its exit status (-1 when it did not exit by itself); a second
    // call returns the first one's answer.
    int stop();

    const std::string& url() const { return m_url; }
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::string& adminSecret() const { return m_secret; }
    // The lines printed before "ready".
    const std::vector<std::string>& lines() const { return m_lines; }
    // The rest of the first line that begins with `key` and a blank ("demo pair-code" ->
    // "ABCD-EF23"), or "".
    std::string line(const std::string& key) const;
    // Word `index` (from 0) of line(key), or "".
    std::string word(const std::string& key, std::size_t index) const;
    // The word after `name` in line(key) ("demo login", "password"), or "".
    std::string field(const std::string& key, const std::string& name) const;

  private:
    void readUntilReady();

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
