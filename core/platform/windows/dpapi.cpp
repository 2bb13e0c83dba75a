#include "core/platform/windows/dpapi.h"

// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

namespace quendrix::win {
namespace {

// Ties the blob to this purpose, so a blob from another program's DPAPI use does not open.
constexpr char kEntropy[] = "quendrix device token";

DATA_BLOB blobOf(std::string_view bytes) {
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return blob;
}

std::string takeBlob(DATA_BLOB& blob) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

}  // namespace

std::string dpapiProtect(std::string_view plain) {
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB entropy = blobOf(std::string_view(kEntropy, sizeof kEntropy - 1));
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"quendrix", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
        throw std::runtime_error("the secret could not be protected for this user");
    }
    return takeBlob(out);
}

std::string dpapiUnprotect(std::string_view protectedBytes) {
    DATA_BLOB in = blobOf(protectedBytes);
    DATA_BLOB entropy = blobOf(std::string_view(kEntropy, sizeof kEntropy - 1));
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out)) {
        throw std::runtime_error("the protected secret could not be opened by this user");
    }
    return takeBlob(out);
}

}  // namespace quendrix::win
