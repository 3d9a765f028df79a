/*
 * Hashes bytes with OpenSSL's one-shot EVP MD5 call and writes the digest as lower-case hex, high
 * nibble first. PasswordDigest hashes the trimmed, upper-cased text and keeps 16 hex digits, the
 * first 8 digest bytes.
 */
#include "core/PasswordDigest.h"

#include "core/TextUtils.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace zepora::core {

std::string Md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failing digest throws instead of giving a short text.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

std::string PasswordDigest(std::string_view text)
{
    return Md5Hex(AsciiUpper(Trim(text))).substr(0, 16);
}

} // namespace zepora::core
