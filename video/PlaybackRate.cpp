/*
 * Keeps the chosen rate in the preferences and passes it to the media layer. Rates are compared
 * and stored as whole percentages, and one that matches no step is replaced by normal speed before
 * it is stored or applied. Choosing and applying the remembered rate share one helper, which sets
 * the backend's rate for later players and then updates the existing ones.
 */
#include "video/PlaybackRate.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaPlayer.h"
#include "platform/storage/PreferenceStore.h"

namespace cueplay::video {

namespace {

// Stored as a whole percentage, so the file holds 125 rather than a float that may not read back.
int Percent(double rate) {
    // Rounded, not truncated: 1.15 * 100 is slightly below 115 in floating point and would be cut
    // to 114.
    return static_cast<int>(std::lround(rate * 100));
}

bool IsStep(double rate) {
    for (double r : PlaybackRate::RATES)
        if (Percent(r) == Percent(rate))
            return true;
    return false;
}

void SetOnPlayers(engine::World& world, double rate) {
    world.Service<media::MediaBackend>().PlaybackRate = rate;
    for (media::MediaPlayer* player : world.FindComponents<media::MediaPlayer>(true))
        player->SetPlaybackRate(rate);
}

}  // namespace

double PlaybackRate::Remembered() {
    storage::PreferenceStore& prefs = storage::PreferenceStore::Instance();
    if (!prefs.HasKey(PREFERENCE_KEY))
        return 1.0;
    const double rate = prefs.GetInt(PREFERENCE_KEY, 100) / 100.0;
    // A stored 125 gives 1.25, which is a step; a stored 130 gives 1.3, which is not, so 1.0 is
    // returned.
    return IsStep(rate) ? rate : 1.0;
}

void PlaybackRate::Choose(engine::World& world, double rate) {
    if (!IsStep(rate))
        rate = 1.0;
    storage::PreferenceStore::Instance().SetInt(PREFERENCE_KEY, Percent(rate));
    engine::Log::Info("Playback rate: " + Label(rate));
    SetOnPlayers(world, rate);
}

void PlaybackRate::ApplyRemembered(engine::World& world) {
    SetOnPlayers(world, Remembered());
}

double PlaybackRate::Next(double rate) {
    constexpr size_t n = sizeof RATES / sizeof RATES[0];
    for (size_t i = 0; i < n; ++i)
        if (Percent(RATES[i]) == Percent(rate))
            return RATES[(i + 1) % n];
    return 1.0;
}

std::string PlaybackRate::Label(double rate) {
    char buffer[16];
    // The two escaped bytes are the multiplication sign in UTF-8. %g drops trailing zeros, so 1.0
    // is written as "1" and 1.50 as "1.5".
    std::snprintf(buffer, sizeof buffer, "%g\xC3\x97", std::round(rate * 100) / 100);
    return buffer;
}

}  // namespace cueplay::video
