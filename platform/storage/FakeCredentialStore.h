/*
 * Secrets sit in a plain map that lives as long as the object, behind one availability flag that
 * lookup, store and remove check before touching it.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/storage/CredentialStore.h"

namespace cueplay::storage {

// An in-memory store for tests of the code above it; `available` false behaves like a machine
// without a keyring.
class FakeCredentialStore : public CredentialStore {
  public:
    explicit FakeCredentialStore(bool available = true) : _available(available) {}

    bool IsAvailable() override { return _available; }
    std::optional<std::string> Lookup(const std::string& key) override {
        auto it = _secrets.find(key);
        if (!_available || it == _secrets.end())
            return std::nullopt;
        return it->second;
    }
    bool Store(const std::string& key, const std::string& secret) override {
        if (!_available)
            return false;
        // An empty secret erases the entry, as the interface demands, so a later lookup finds
        // nothing rather than an empty string.
        if (secret.empty())
            _secrets.erase(key);
        else
            _secrets[key] = secret;
        return true;
    }
    bool Remove(const std::string& key) override {
        if (!_available)
            return false;
        // Removing a key that was never stored still counts as success; only unavailability yields
        // false.
        _secrets.erase(key);
        return true;
    }

    // Leaves the map alone, so secrets stored earlier are found again once availability returns.
    void SetAvailable(bool available) { _available = available; }
    const std::map<std::string, std::string>& Secrets() const { return _secrets; }

  private:
    bool _available;
    std::map<std::string, std::string> _secrets;
};

}  // namespace cueplay::storage
