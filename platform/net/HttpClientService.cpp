#include "platform/engine/World.h"
#include "platform/net/HttpClient.h"

// What the client is to the rest of the program, the same whichever backend (libcurl on the
// desktop, fetch() in the browser) carries its transfers.

namespace cueplay::net {

HttpClient* HttpClient::Instance() {
    engine::World* world = engine::World::Current();
    return world ? &world->Service<HttpClient>() : nullptr;
}

HttpClient* HttpClient::Existing() {
    engine::World* world = engine::World::Current();
    return world ? world->FindService<HttpClient>() : nullptr;
}

void HttpClient::SetDefaultTimeouts(double connectSeconds, double stallSeconds) {
    if (connectSeconds > 0)
        _connectSeconds = connectSeconds;
    if (stallSeconds > 0)
        _stallSeconds = stallSeconds;
}

}  // namespace cueplay::net
