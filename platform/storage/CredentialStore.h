#pragma once

#include <memory>
#include <optional>
#include <string>

namespace cueplay::storage {

// Secrets (the remembered password) under a key. Where no secure store is reachable the secret is
// simply not remembered: Store reports false and Lookup finds nothing. No implementation may fall
// back to writing a secret in the clear.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;

    virtual bool IsAvailable() = 0;
    virtual std::optional<std::string> Lookup(const std::string& key) = 0;
    // An empty secret removes the key: "remember nothing" must not leave an old password behind.
    virtual bool Store(const std::string& key, const std::string& secret) = 0;
    virtual bool Remove(const std::string& key) = 0;

    // The current world's store: the desktop's Secret Service unless a test or a build put
    // another in its place.
    static CredentialStore& Instance();
    static void SetInstance(std::unique_ptr<CredentialStore> store);
};

}  // namespace cueplay::storage
