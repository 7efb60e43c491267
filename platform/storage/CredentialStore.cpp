#include "platform/storage/CredentialStore.h"

#include "platform/engine/World.h"
#include "platform/storage/SecretServiceStore.h"

namespace cueplay::storage {
namespace {

// The world owns the store so that each test, and each run, starts from its own.
struct CredentialStoreSlot {
    std::unique_ptr<CredentialStore> store;
};

}  // namespace

CredentialStore& CredentialStore::Instance() {
    auto& slot = engine::World::Current()->Service<CredentialStoreSlot>();
    if (!slot.store)
        slot.store = std::make_unique<SecretServiceStore>();
    return *slot.store;
}

void CredentialStore::SetInstance(std::unique_ptr<CredentialStore> store) {
    engine::World::Current()->Service<CredentialStoreSlot>().store = std::move(store);
}

}  // namespace cueplay::storage
