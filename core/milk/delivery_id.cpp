/*
 * Derives a UUID from a name by hashing, so equal names give equal ids with no lookup. deliveryId
 * joins its parts into the name, sha1 hashes the namespace and then that name, and
 * urlNamespaceUuidV5 turns the digest into an id.
 */
#include "core/milk/delivery_id.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "core/store/record_id.h"

namespace quendrix {
namespace {

// 6ba7b811-9dad-11d1-80b4-00c04fd430c8
constexpr std::array<std::uint8_t, 16> kUrlNamespace = {
    0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

std::array<std::uint8_t, 20> sha1(std::string_view name) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::array<std::uint8_t, 20> digest{};
    unsigned int size = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), kUrlNamespace.data(), kUrlNamespace.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), name.data(), name.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size()) {
        throw std::runtime_error("SHA-1 is not available");
    }
    return digest;
}

}  // namespace

std::string urlNamespaceUuidV5(std::string_view name) {
    auto digest = sha1(name);
    // Sets the version to 5 and the variant bits to binary 10: 0xff becomes 0x5f here and 0xbf in
    // byte 8. Only the first 16 of the 20 digest bytes are used.
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0f) | 0x50);
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3f) | 0x80);
    return uuidText(std::span<const std::uint8_t, 16>(digest.data(), 16));
}

std::string deliveryId(std::string_view subscriptionId, std::string_view day,
                       std::string_view shift) {
    // The prefix, separators and order are part of the id; changing them would give existing
    // deliveries new ids.
    std::string name = "milk:";
    name.append(subscriptionId).append("|").append(day).append("|").append(shift);
    return urlNamespaceUuidV5(name);
}

}  // namespace quendrix
