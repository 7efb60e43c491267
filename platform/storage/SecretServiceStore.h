#pragma once

#include <optional>
#include <string>

#include "platform/storage/CredentialStore.h"

namespace cueplay::storage {

// The freedesktop Secret Service (GNOME Keyring, KWallet) through libsecret. Items carry the
// schema "org.cueplay.Credential" with the attribute "key". Calls block on the session bus, which
// answers in milliseconds; with no session bus at all the store is unavailable without trying.
class SecretServiceStore : public CredentialStore {
  public:
    bool IsAvailable() override;
    std::optional<std::string> Lookup(const std::string& key) override;
    bool Store(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

  private:
    // Logs why once and remembers it, so a missing keyring costs one warning, not one per call.
    void MarkUnavailable(const std::string& why);

    enum class State { Unknown, Available, Unavailable } _state = State::Unknown;
};

}  // namespace cueplay::storage
