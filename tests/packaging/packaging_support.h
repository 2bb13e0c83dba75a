// Shared pieces of the packaging tests: running programs without a shell, Wine with its
// prefix under the build folder, the staged program folder and the installer built from it.
// Use from the test's thread.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/update/update_test_support.h"

namespace quendrix::testing {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs argv[0] (looked up in PATH) with the arguments as given, standard input closed;
// standard error is read too unless `withErrors` is false (then it is dropped).
inline RunResult runProgram(const std::vector<std::string>& argv, bool withErrors = true) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (withErrors) {
            dup2(out[1], STDERR_FILENO);
        } else {
            const int sink = open("/dev/null", O_WRONLY);
            dup2(sink, STDERR_FILENO);
        }
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    RunResult result;
    char chunk[4096];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
        result.output.append(chunk, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool haveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = rest.find(':', start);
        const std::string dir = rest.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

inline bool waitFor(const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

inline fs::path workDir() {
    const fs::path dir = PACKAGING_WORK_DIR;
    fs::create_directories(dir);
    return dir;
}

inline fs::path windowsProgram(const std::string& name) {
    return fs::path(PACKAGING_WIN_BIN) / (name + ".exe");
}

// What the installer tests need, or the reason they cannot run here.
inline std::string missingInstallerTool() {
    for (const char* tool : {"makensis", "wine", "wineserver"}) {
        if (!haveProgram(tool)) return std::string(tool) + " is not installed";
    }
    for (const char* program : {"stage_app", "launch_installer"}) {
        if (!fs::exists(windowsProgram(program))) {
            return windowsProgram(program).string() + " was not cross-built (no mingw-w64)";
        }
    }
    return {};
}

inline std::string trimLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Wine with its prefix under the build folder; the null display driver lets installer windows
// open without a display.
class Wine {
  public:
    Wine() {
        // Everything Wine keeps goes under the build folder, and no window needs a display.
        const fs::path build = PACKAGING_BUILD_DIR;
        setenv("WINEPREFIX", (build / "wineprefix").c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        setenv("XDG_CACHE_HOME", (build / "xdg-cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (build / "xdg-config").c_str(), 1);
        setenv("XDG_DATA_HOME", (build / "xdg-data").c_str(), 1);
        unsetenv("DISPLAY");
        m_prefix = build / "wineprefix";
        fs::create_directories(m_prefix);
        run({"reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics", "/d", "null", "/f"});
        m_localAppData =
            unixPath(trimLine(run({"cmd", "/c", "echo", "%LOCALAPPDATA%"}, false).output));
        m_roamingAppData =
            unixPath(trimLine(run({"cmd", "/c", "echo", "%APPDATA%"}, false).output));
    }

    RunResult run(std::vector<std::string> args, bool withErrors = true) const {
        args.insert(args.begin(), "wine");
        return runProgram(args, withErrors);
    }

    // "C:\users\x" -> PREFIX/drive_c/users/x; "Z:\tmp" -> /tmp.
    fs::path unixPath(const std::string& windows) const {
        if (windows.size() < 3 || windows[1] != ':') return {};
        std::string rest = windows.substr(3);
        for (char& c : rest) c = c == '\\' ? '/' : c;
        const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(windows[0])));
        if (drive == 'z') return fs::path("/") / rest;
        return m_prefix / (std::string("drive_") + drive) / rest;
    }

    // A Linux path as Wine's Z: drive names it.
    static std::string windowsPath(const fs::path& path) {
        std::string text = "Z:" + fs::absolute(path).string();
        for (char& c : text) c = c == '/' ? '\\' : c;
        return text;
    }

    // A path under the prefix's C: drive as Windows names it.
    std::string driveCPath(const fs::path& path) const {
        const std::string rel = fs::relative(path, m_prefix / "drive_c").string();
        std::string text = "C:\\" + rel;
        for (char& c : text) c = c == '/' ? '\\' : c;
        return text;
    }

    // The value's data as `reg query` prints it; none when the key or value is missing.
    std::optional<std::string> regValue(const std::string& key, const std::string& name) const {
        const RunResult r = name.empty() ? run({"reg", "query", key, "/ve"}, false)
                                         : run({"reg", "query", key, "/v", name}, false);
        if (r.exitCode != 0) return std::nullopt;
        const std::string type = "REG_SZ";
        for (size_t at = 0; (at = r.output.find(type, at)) != std::string::npos;) {
            size_t start = r.output.find_first_not_of(' ', at + type.size());
            const size_t end = r.output.find_first_of("\r\n", at);
            if (start == std::string::npos || start > end) start = end;  // empty value
            return r.output.substr(start, end - start);
        }
        return std::string();
    }

    bool keyExists(const std::string& key) const {
        return run({"reg", "query", key}).exitCode == 0;
    }

    void deleteKey(const std::string& key) const { run({"reg", "delete", key, "/f"}); }

    const fs::path& prefix() const { return m_prefix; }
    const fs::path& localAppData() const { return m_localAppData; }
    const fs::path& roamingAppData() const { return m_roamingAppData; }

  private:
    fs::path m_prefix;
    fs::path m_localAppData;
    fs::path m_roamingAppData;
};

inline const char* kSchemeKey = "HKCU\\Software\\Classes\\quendrix";
inline const char* kUninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quendrix-pos";

// A staged program folder as windeployqt leaves it: the till (here its stand-in), a file that
// names the version, and a nested folder.
inline void makeStage(const fs::path& stage, const std::string& version) {
    fs::remove_all(stage);
    fs::create_directories(stage / "qml" / "QtQuick");
    // Bytes appended to a Windows program are ignored when it runs: they tell the versions'
    // programs apart.
    writeFile(stage / "Quendrix.exe", readFile(windowsProgram("stage_app")) + "version " + version);
    writeFile(stage / "version.txt", version);
    writeFile(stage / "qml" / ("only-" + version + ".qml"), version);
    writeFile(stage / "qml" / "QtQuick" / "qmldir", "module QtQuick\n");
}

// Compiles the installer script over `stage` with the project's recipe.
inline RunResult makeInstaller(const fs::path& stage, const std::string& version,
                               const fs::path& output) {
    return runProgram({PACKAGING_CMAKE, "-DSTAGE=" + stage.string(), "-DVERSION=" + version,
                       "-DOUTPUT=" + output.string(), "-P", PACKAGING_MAKE_INSTALLER});
}

// Lines of a file written by the stand-in (its own path, then one argument per line).
inline std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::string text = readFile(path);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace quendrix::testing
