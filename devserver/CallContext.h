#pragma once

#include <cstdint>
#include <string>

#include "devserver/MoodleStore.h"
#include "devserver/Seed.h"

namespace cueplay::devserver {

// What a web-service function runs with: the token's user and service, the site, and the time.
struct CallContext {
    MoodleStore& Store;
    const UserRecord& User;
    const std::string& Service;
    const SeedSite& Site;
    const std::string& SiteUrl;  // without a trailing slash, as Moodle's wwwroot
    std::int64_t Now;
};

}  // namespace cueplay::devserver
