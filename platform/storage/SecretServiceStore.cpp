/*
 * Keeps credentials in the desktop keyring through libsecret's blocking calls, one item per key.
 * Lookup, Store and Remove pass through IsAvailable, which probes the service once and caches the
 * answer in _state. An error in a later call also turns _state to Unavailable, and nothing here
 * turns it back, so from then on this object answers without reaching the service.
 */
#include "platform/storage/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Log.h"

namespace cueplay::storage {
namespace {

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.cueplay.Credential",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Tries the bus address first, then the socket at $XDG_RUNTIME_DIR/bus. The error_code overload
// makes a failed check count as absent instead of throwing.
bool SessionBusConfigured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// Takes ownership of the error: the text is copied before g_error_free releases it, and a null
// error gives a generic message.
std::string TakeMessage(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return text;
}

}  // namespace

void SecretServiceStore::MarkUnavailable(const std::string& why) {
    if (_state != State::Unavailable)
        engine::Log::Warning("Secure credential store unavailable, passwords will not be remembered: " + why);
    _state = State::Unavailable;
}

bool SecretServiceStore::IsAvailable() {
    if (_state != State::Unknown)
        return _state == State::Available;
    if (!SessionBusConfigured()) {
        MarkUnavailable("no session bus");
        return false;
    }
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        MarkUnavailable(TakeMessage(error));
        return false;
    }
    g_object_unref(service);
    _state = State::Available;
    return true;
}

std::optional<std::string> SecretServiceStore::Lookup(const std::string& key) {
    if (!IsAvailable())
        return std::nullopt;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
    // A null secret without an error just means that no item matches, so only the error marks the
    // store unavailable.
    if (error) {
        MarkUnavailable(TakeMessage(error));
        return std::nullopt;
    }
    if (!secret)
        return std::nullopt;
    std::string value = secret;
    secret_password_free(secret);
    return value;
}

bool SecretServiceStore::Store(const std::string& key, const std::string& secret) {
    // An empty secret is kept as absence, so a later Lookup gives nullopt rather than an empty
    // string.
    if (secret.empty())
        return Remove(key);
    if (!IsAvailable())
        return false;
    GError* error = nullptr;
    std::string label = "cueplay: " + key;
    gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                   nullptr, &error, "key", key.c_str(), nullptr);
    if (!stored) {
        MarkUnavailable(TakeMessage(error));
        return false;
    }
    return true;
}

bool SecretServiceStore::Remove(const std::string& key) {
    if (!IsAvailable())
        return false;
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
    // The call's own result tells whether an item was removed; testing the error instead makes
    // removing an absent key succeed.
    if (error) {
        MarkUnavailable(TakeMessage(error));
        return false;
    }
    return true;
}

}  // namespace cueplay::storage
