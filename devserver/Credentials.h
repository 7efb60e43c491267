#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cueplay::devserver {

using Bytes = std::vector<unsigned char>;

// The server's secrets handling: salted password hashes, random tokens, and tokens kept only in a
// form that is useless without the owner's password.
class Credentials {
  public:
    static constexpr int PASSWORD_ITERATIONS = 100000;
    static constexpr size_t SALT_SIZE = 16;
    static constexpr size_t TOKEN_SIZE = 16;  // 32 hexadecimal characters, as Moodle's tokens

    // Bytes from the kernel's CSPRNG (getrandom). Throws std::runtime_error if it cannot deliver,
    // which only happens on a broken system.
    static Bytes RandomBytes(size_t count);

    // PBKDF2-HMAC-SHA256 of the password with the salt.
    static Bytes DeriveKey(std::string_view password, const Bytes& salt, int iterations, size_t length);
    static Bytes Sha256(std::string_view data);
    static bool ConstantTimeEquals(const Bytes& a, const Bytes& b);
    static std::string Hex(const Bytes& bytes);

    // A new token, as text.
    static std::string NewToken();

    // XOR with a key derived from the password: seals a token so that the database alone does not
    // reveal it, yet the same login can hand it out again. The same call unseals.
    static Bytes Seal(const Bytes& data, std::string_view password, const Bytes& salt, int iterations);
    static Bytes Seal(std::string_view text, std::string_view password, const Bytes& salt, int iterations) {
        return Seal(Bytes(text.begin(), text.end()), password, salt, iterations);
    }
};

}  // namespace cueplay::devserver
