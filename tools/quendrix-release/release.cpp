/*
 * Builds a release folder from finished packages and a minisign secret key. parseArguments fills a
 * ReleaseOptions, and makeRelease files the packages under their platform keys, then copies, signs
 * and verifies them one by one and joins the results into the manifest. Signing runs the minisign
 * program as a child process through fork and waitpid, so the tool needs a POSIX system. Bad input
 * and failed steps are mostly reported as ReleaseError, which ends the run at the first problem.
 */
#include "tools/quendrix-release/release.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "core/build_config.h"
#include "core/platform/clock.h"
#include "core/update/base64.h"
#include "core/update/download.h"
#include "core/update/minisign.h"
#include "core/update/package_kind.h"
#include "core/update/rfc3339.h"
#include "core/update/semver.h"
#include "core/update/update_check.h"
#include "core/update/update_error.h"

namespace quendrix::release {
namespace {

namespace fs = std::filesystem;

// The manifest carries both of these keys in each release, whichever kinds of package were given.
constexpr const char* kNsisKey = "windows-x86_64-nsis";
constexpr const char* kWindowsKey = "windows-x86_64";

// Binary mode keeps the bytes exact, which the kind check, the signature and the size all depend
// on.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReleaseError("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The partial file lies in the target's own folder, so the rename stays on one file system and a
// reader finds the old manifest or the new one. The inner block closes the stream before the
// rename.
void writeFileAtomically(const fs::path& path, const std::string& text) {
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw ReleaseError("cannot write " + partial.string());
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) throw ReleaseError("cannot write " + path.string() + ": " + error.message());
}

std::string lowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Text made up of blanks alone is emptied by the first loop, and substr(0) of an empty string is
// valid, so the result is empty.
std::string trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

// The till recognises a package by its first bytes; a name that promises another kind would
// be refused on every till, so it is refused here.
void checkPackageKind(const fs::path& package, const std::string& bytes) {
    const std::string ext = lowerExtension(package);
    const PackageKind kind = detectPackageKind(bytes);
    // .msi and .zip share a platform key but not a kind, so the key alone would not catch an .msi
    // renamed to .zip.
    const bool matches = (ext == ".exe" && kind == PackageKind::Nsis) ||
                         (ext == ".msi" && kind == PackageKind::Msi) ||
                         (ext == ".zip" && kind == PackageKind::Zip);
    if (!matches) {
        throw ReleaseError(package.string() + " does not hold what its name says (" + ext +
                           "); the till would refuse it as an invalid updater binary");
    }
}

// Runs minisign without a shell; its prompts (a key password) use this terminal.
void runMinisign(const ReleaseOptions& options, const fs::path& file, const fs::path& signature,
                 const std::string& trustedComment) {
    // Each argument reaches minisign as its own element, so spaces or quotes in a path need no
    // escaping.
    std::vector<std::string> args = {options.minisign,
                                     "-S",
                                     "-s",
                                     options.secretKey.string(),
                                     "-m",
                                     file.string(),
                                     "-x",
                                     signature.string(),
                                     "-t",
                                     trustedComment};
    // These pointers lead into the strings of `args`, so `args` must stay unchanged until execvp
    // has run. The closing null marks the end of the list for execvp.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw ReleaseError("cannot start minisign");
    if (pid == 0) {
        // execvp returns only when it fails. _exit then ends the child without running the
        // parent's exit handlers or flushing its copied buffers, and 127 tells the parent that the
        // program could not be run.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // Only a normal exit with status 0 counts as signed. A child ended by a signal fails the
    // WIFEXITED test, and its exit status is not read.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw ReleaseError(
            "minisign could not sign " + file.string() +
            (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? " (is minisign installed?)" : ""));
    }
}

}  // namespace

// Because .zip and .msi give the same key, makeRelease refuses one of each in a single release.
std::string platformKeyFor(const fs::path& package) {
    const std::string ext = lowerExtension(package);
    if (ext == ".exe") return kNsisKey;
    if (ext == ".zip" || ext == ".msi") return kWindowsKey;
    throw ReleaseError("not a Windows package (.exe, .msi or .zip): " + package.string());
}

std::string readPublicKeyText(const fs::path& file) {
    // A .pub file is recognised by its comment line and encoded whole, that line included. Other
    // content is taken as Base64 already, and trimming drops the newline an editor leaves at the
    // end.
    const std::string content = readFile(file);
    const std::string text =
        content.rfind("untrusted comment:", 0) == 0 ? encodeBase64(content) : trimmed(content);
    try {
        // Parsed just for the check; the result is dropped and the text form is returned, as
        // verifyUpdateSignature takes it.
        parseMinisignPublicKey(text);
    } catch (const UpdateError&) {
        throw ReleaseError(file.string() + " is not a minisign public key");
    }
    return text;
}

// Checks all the options and packages first, so a wrong version or a mislabelled package ends the
// run before the out folder is made and before minisign can ask for a password.
Json makeRelease(const ReleaseOptions& options) {
    // The leading "v" is taken off for this check alone: "v1.3.2" passes and goes into the
    // manifest and the trusted comment as "v1.3.2".
    if (!parseSemVer(stripLeadingV(options.version))) {
        throw ReleaseError("the version is not a semantic version: " + options.version);
    }
    // Names are joined on with a "/" later, so a base ending in one or more slashes still gives a
    // single slash before the name.
    std::string base = options.baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!isHttpsUrl(base)) throw ReleaseError("the base address must be https: " + options.baseUrl);
    const std::string pubDate = options.pubDate.empty() ? nowIso() : options.pubDate;
    if (!isRfc3339(pubDate)) throw ReleaseError("the date is not RFC 3339: " + pubDate);
    if (options.packages.empty()) throw ReleaseError("no package given");
    if (options.android && !options.android->is_object()) {
        throw ReleaseError("the android release must be a JSON object");
    }
    if (!fs::is_regular_file(options.secretKey)) {
        throw ReleaseError("no such secret key file: " + options.secretKey.string());
    }
    const std::string publicKeyText = options.publicKey.empty()
                                          ? std::string(build::kUpdatePublicKey)
                                          : readPublicKeyText(options.publicKey);
    std::map<std::string, fs::path> byKey;
    for (const fs::path& package : options.packages) {
        const std::string key = platformKeyFor(package);
        // The manifest has one entry for each key, so a second package would silently replace the
        // first.
        if (byKey.count(key)) throw ReleaseError("two packages for " + key);
        if (!fs::is_regular_file(package)) {
            throw ReleaseError("no such package: " + package.string());
        }
        const std::string bytes = readFile(package);
        checkPackageKind(package, bytes);
        // A package of exactly kMaxPackageBytes still passes.
        if (bytes.size() > kMaxPackageBytes) {
            throw ReleaseError(package.string() + " is larger than a till downloads (" +
                               std::to_string(kMaxPackageBytes) + " bytes)");
        }
        byKey[key] = package;
    }

    std::error_code error;
    fs::create_directories(options.outDir, error);
    if (error) throw ReleaseError("cannot make " + options.outDir.string());

    // Taken once, in seconds since the epoch, so the packages of one run carry the same time in
    // their trusted comments.
    const std::string timestamp =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    std::map<std::string, Json> entries;
    for (const auto& [key, package] : byKey) {
        const std::string name = package.filename().string();
        const fs::path served = options.outDir / name;
        // A package that already lies in the out folder must not be copied onto itself. equivalent
        // compares the files, not the spelling of the paths, and exists comes first because the
        // served file may not be there yet.
        if (!fs::exists(served) || !fs::equivalent(package, served)) {
            fs::copy_file(package, served, fs::copy_options::overwrite_existing, error);
            if (error) throw ReleaseError("cannot copy " + package.string());
        }
        const fs::path signatureFile = served.string() + ".minisig";
        // The copy in the out folder is signed, not the file that was given, so the .minisig lands
        // beside what is served.
        runMinisign(options, served, signatureFile,
                    "timestamp:" + timestamp + "\tfile:" + name + "\tversion:" + options.version);
        // The whole signature file is encoded, comment lines included, the same way
        // readPublicKeyText treats a .pub file.
        const std::string signature = encodeBase64(readFile(signatureFile));
        // Read again from the served copy, so the signature check and the size describe the bytes
        // that are published.
        const std::string bytes = readFile(served);
        try {
            // Shows up a secret key that does not belong to the public key while update.json is
            // still untouched.
            verifyUpdateSignature(publicKeyText, signature, bytes, options.version);
        } catch (const UpdateError& e) {
            throw ReleaseError("the signature of " + name +
                               " does not verify with the release public key (" + e.what() +
                               "); give the key's .pub file with --public-key");
        }
        // The till downloads no more than `size` bytes of it.
        entries[key] =
            Json{{"url", base + "/" + name}, {"signature", signature}, {"size", bytes.size()}};
    }
    // One package serves both keys when only one kind was given.
    if (!entries.count(kNsisKey)) entries[kNsisKey] = entries[kWindowsKey];
    // At least one package was given, so at most one key is missing. With just an .exe, the line
    // above finds its key present and this one copies the entry to the plain key; with just a
    // .zip, the line above has done the copying and this one does nothing.
    if (!entries.count(kWindowsKey)) entries[kWindowsKey] = entries[kNsisKey];

    Json manifest = {
        {"version", options.version},
        {"notes", options.notes},
        {"pub_date", pubDate},
        {"platforms", {{kNsisKey, entries[kNsisKey]}, {kWindowsKey, entries[kWindowsKey]}}}};
    // Without an android release the manifest has no such key at all, rather than a null.
    if (options.android) manifest["android"] = *options.android;
    writeFileAtomically(options.outDir / "update.json", manifest.dump(2) + "\n");
    return manifest;
}

std::string usage() {
    return "usage: quendrix-release --version V --secret-key FILE --base-url https://… --out DIR\n"
           "                        [--notes TEXT | --notes-file FILE] [--pub-date RFC3339]\n"
           "                        [--public-key FILE] [--android FILE.json]\n"
           "                        [--minisign PROGRAM] PACKAGE...\n"
           "Signs each package (.exe: windows-x86_64-nsis; .zip or .msi: windows-x86_64; one\n"
           "package serves both keys) with minisign, checks each signature with the release\n"
           "public key (the .pub file given, else the key this build of the till trusts),\n"
           "copies the packages into DIR and writes DIR/update.json.\n";
}

// Options and packages may be mixed in any order. A repeated option overwrites the earlier value,
// while packages add up.
ReleaseOptions parseArguments(const std::vector<std::string>& args) {
    ReleaseOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves the loop's own index on, so the value is not read again as an argument. For
        // "--version 1.3.2 a.zip", the call at i = 0 returns args[1] and leaves i at 1; the loop
        // then goes on to a.zip at 2. A value that itself starts with "--" is taken as it is.
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw ReleaseError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--version") {
            options.version = value();
        } else if (arg == "--notes") {
            options.notes = value();
        } else if (arg == "--notes-file") {
            // Sets the same field as --notes, so whichever comes later wins.
            options.notes = trimmed(readFile(value()));
        } else if (arg == "--pub-date") {
            options.pubDate = value();
        } else if (arg == "--secret-key") {
            options.secretKey = value();
        } else if (arg == "--public-key") {
            options.publicKey = value();
        } else if (arg == "--base-url") {
            options.baseUrl = value();
        } else if (arg == "--out") {
            options.outDir = value();
        } else if (arg == "--minisign") {
            options.minisign = value();
        } else if (arg == "--android") {
            const std::string path = value();
            try {
                // An unreadable file keeps its own ReleaseError from readFile, since the catch
                // below takes JSON errors alone.
                options.android = Json::parse(readFile(path));
            } catch (const Json::exception&) {
                throw ReleaseError("not JSON: " + path);
            }
        } else if (arg.rfind("--", 0) == 0) {
            // Keeps a mistyped option from being taken for a package. A package whose name starts
            // with "--" has to be given with a folder, as in ./--name.
            throw ReleaseError("unknown option " + arg);
        } else {
            options.packages.emplace_back(arg);
        }
    }
    // Tests presence alone; makeRelease judges the values and refuses an empty package list.
    if (options.version.empty() || options.secretKey.empty() || options.baseUrl.empty() ||
        options.outDir.empty()) {
        throw ReleaseError("--version, --secret-key, --base-url and --out are needed");
    }
    return options;
}

}  // namespace quendrix::release
