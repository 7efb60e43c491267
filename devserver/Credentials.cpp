/*
 * Wraps the kernel's random source and OpenSSL's hashing for passwords and tokens. DeriveKey is
 * the base of Seal, and RandomBytes with Hex makes up NewToken. No state is kept between calls, so
 * a caller must supply the same salt and iteration count again to reproduce a key. Failures of the
 * underlying calls are thrown as std::runtime_error.
 */
#include "devserver/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace cueplay::devserver {

Bytes Credentials::RandomBytes(size_t count) {
    Bytes out(count);
    size_t filled = 0;
    while (filled < count) {
        // One call may deliver fewer bytes than asked for or be interrupted by a signal, so the
        // loop continues at the first unfilled byte until the buffer is full.
        ssize_t got = getrandom(out.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("the system's random source is not available");
        }
        filled += static_cast<size_t>(got);
    }
    return out;
}

Bytes Credentials::DeriveKey(std::string_view password, const Bytes& salt, int iterations, size_t length) {
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                          out.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

Bytes Credentials::Sha256(std::string_view data) {
    // The buffer has room for the largest digest OpenSSL knows and is cut to the reported size
    // afterwards, 32 bytes for SHA-256.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("hashing failed");
    out.resize(size);
    return out;
}

bool Credentials::ConstantTimeEquals(const Bytes& a, const Bytes& b) {
    // The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both
    // buffers. Its running time does not depend on where they differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Credentials::Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // The high half goes first: 0xAF becomes "af", and 0x05 keeps its leading zero as "05".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string Credentials::NewToken() {
    return Hex(RandomBytes(TOKEN_SIZE));
}

Bytes Credentials::Seal(const Bytes& data, std::string_view password, const Bytes& salt, int iterations) {
    // The key is as long as the data, so each byte has its own key byte, and XOR with the same key
    // restores the original. A wrong password raises no error; it just yields different bytes.
    Bytes key = DeriveKey(password, salt, iterations, data.size());
    Bytes out(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        out[i] = data[i] ^ key[i];
    // Wipes the key before its memory is released; unlike a plain memset, this call is not
    // optimised away.
    OPENSSL_cleanse(key.data(), key.size());
    return out;
}

}  // namespace cueplay::devserver
