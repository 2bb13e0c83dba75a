// Shared fixtures of the update tests: a scripted HTTP transport, a temporary folder, ZIP
// archives made with libzip and packages signed by the real minisign tool.
#pragma once

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/net/http_transport.h"
#include "core/update/base64.h"

namespace quendrix::testing {

// A path compiled in wins. Otherwise the environment is read at run time, and the last resort is a
// path relative to the working directory.
inline std::filesystem::path updateTestData() {
#ifdef QUENDRIX_TEST_DATA
    return std::filesystem::path(QUENDRIX_TEST_DATA) / "update";
#else
    // Test programs outside tests/core get the folder from their environment.
    const char* data = std::getenv("QUENDRIX_TEST_DATA");
    return std::filesystem::path(data ? data : "tests/data") / "update";
#endif
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. Binary mode keeps the bytes exact, which signatures and archives
// depend on.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The development release key (its secret half signs the test packages).
inline std::string devPublicKeyText() {
    // Line breaks at the end of the key file are cut off, so the text is the bare Base64.
    std::string text = readFile(updateTestData() / "dev-update.pub.b64");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Owns a fresh folder with a unique name and removes it with all its contents at the end of the
// scope.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quendrix-update-test-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, which is why the pattern is a
        // string that can be changed.
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The overload with an error code keeps the destructor from throwing when something cannot
        // be deleted.
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Answers by URL from a script; bodies are handed to onChunk in the chunk sizes given.
class FakeTransport : public HttpTransport {
  public:
    struct Answer {
        // Not explicit, so tests can write an answer as a braced list such as {200, body, headers,
        // chunks}.
        Answer(int status = 200, std::string body = {}, HttpHeaders headers = {},
               std::vector<size_t> chunks = {}, std::string error = {})
            : status(status),
              body(std::move(body)),
              headers(std::move(headers)),
              chunks(std::move(chunks)),
              error(std::move(error)) {}
        int status = 200;
        std::string body;
        HttpHeaders headers;
        std::vector<size_t> chunks;            // empty: the body in one piece
        std::string error;                     // for status 0
        HttpCutoff cutoff = HttpCutoff::None;  // for status 0
    };

    // A second answer for the same URL replaces the first, which lets a test change the server
    // between two calls.
    void answer(const std::string& url, Answer answer) {
        std::lock_guard lock(m_mutex);
        m_answers[url] = std::move(answer);
    }

    HttpResponse send(const HttpRequest& request) override {
        Answer answer;
        {
            // The lock covers only the record and the lookup. The answer is copied out, so the
            // callbacks below run unlocked and may use this transport again without a deadlock.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            const auto it = m_answers.find(request.url);
            if (it == m_answers.end()) {
                HttpResponse none;
                none.error = "Could not connect to server";
                return none;
            }
            answer = it->second;
        }
        HttpResponse response;
        // A failed connection has no head, so neither onHead nor onChunk is called.
        if (answer.status == 0) {
            response.error = answer.error;
            response.cutoff = answer.cutoff;
            return response;
        }
        response.status = answer.status;
        response.headers = answer.headers;
        // The head comes before the first chunk, so the receiver can know the length when it
        // begins to count bytes.
        if (request.onHead) request.onHead(response.status, response.headers);
        if (!request.onChunk) {
            response.body = answer.body;
            return response;
        }
        std::vector<size_t> chunks = answer.chunks;
        // An empty body with no chunk sizes leads to no onChunk call at all.
        if (chunks.empty() && !answer.body.empty()) chunks.push_back(answer.body.size());
        size_t offset = 0;
        for (size_t size : chunks) {
            // Sizes 333, 333 and 334 start at 0, 333 and 666. A last size beyond the end is cut to
            // what is left, and body bytes after the listed sizes are not delivered. A callback
            // that returns false ends the transfer with an error.
            if (!request.onChunk(std::string_view(answer.body).substr(offset, size))) {
                HttpResponse none;
                none.error = "the download was stopped";
                return none;
            }
            offset += size;
        }
        return response;
    }

    // Returns a copy taken under the lock, so later requests do not change what the caller holds.
    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<HttpRequest> m_requests;
};

inline bool haveMinisign() { return std::system("minisign -v >/dev/null 2>&1") == 0; }

// Signs `bytes` with the minisign tool and returns the Base64 text of the signature file,
// as the manifest's `signature` field carries it.
inline std::string minisignSign(std::string_view bytes, const std::string& trustedComment,
                                bool legacy = false, const std::string& key = "dev-update.key") {
    TempDir dir;
    const auto file = dir.path() / "package";
    writeFile(file, bytes);
    const auto sig = dir.path() / "package.minisig";
    // The single quotes carry paths with spaces through the shell, so no path or comment may
    // itself contain one. Input from /dev/null keeps the tool from waiting at a prompt.
    const std::string command = "minisign -S -q -s '" + (updateTestData() / key).string() +
                                "' -m '" + file.string() + "' -x '" + sig.string() + "' -t '" +
                                trustedComment + "'" + (legacy ? " -l" : "") +
                                " </dev/null >/dev/null 2>&1";
    // An empty result means that signing failed; callers get no exception.
    if (std::system(command.c_str()) != 0) return {};
    return encodeBase64(readFile(sig));
}

// How many files and folders lie anywhere below `folder`.
inline size_t entriesIn(const std::filesystem::path& folder) {
    // The folder itself is not counted, so an untouched one gives 0. A folder that does not exist
    // throws.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::recursive_directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// A ZIP archive of the given entries (name, content) in that order, made with libzip.
inline std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    TempDir dir;
    const auto path = dir.path() / "archive.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return {};
    for (const auto& [name, content] : entries) {
        // libzip does not copy these bytes and the 0 tells it not to free them. They must live
        // until zip_close reads them, which holds because `entries` belongs to the caller.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!name.empty() && name.back() == '/') {
            // A folder entry has no content, so no one else takes over the source and it is freed
            // here.
            zip_source_free(source);
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // On success the archive owns the source. The overwrite flag makes a repeated name
            // replace the earlier entry, so one exact name cannot appear twice.
            zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
    }
    // libzip writes the archive only on closing, so the file can be read back only after this.
    if (zip_close(archive) != 0) return {};
    return readFile(path);
}

}  // namespace quendrix::testing
