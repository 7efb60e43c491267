#include "platform/storage/CredentialStore.h"

#include "platform/engine/World.h"
#ifndef __EMSCRIPTEN__
#include "platform/storage/SecretServiceStore.h"
#endif

namespace cueplay::storage {
namespace {

#ifdef __EMSCRIPTEN__
// A browser page has no store that keeps a secret from the page's other scripts and the
// machine's other users, so the browser build remembers no password.
class NoSecureStore final : public CredentialStore {
  public:
    bool IsAvailable() override { return false; }
    std::optional<std::string> Lookup(const std::string&) override { return std::nullopt; }
    bool Store(const std::string&, const std::string&) override { return false; }
    bool Remove(const std::string&) override { return false; }
};
using DefaultStore = NoSecureStore;
#else
using DefaultStore = SecretServiceStore;
#endif

// The world owns the store so that each test, and each run, starts from its own.
struct CredentialStoreSlot {
    std::unique_ptr<CredentialStore> store;
};

}  // namespace

CredentialStore& CredentialStore::Instance() {
    auto& slot = engine::World::Current()->Service<CredentialStoreSlot>();
    if (!slot.store)
        slot.store = std::make_unique<DefaultStore>();
    return *slot.store;
}

void CredentialStore::SetInstance(std::unique_ptr<CredentialStore> store) {
    engine::World::Current()->Service<CredentialStoreSlot>().store = std::move(store);
}

}  // namespace cueplay::storage
