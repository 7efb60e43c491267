/*
 * Advances the scaled and unscaled clocks once per frame and serves them through static getters
 * that read the current world, or default values when there is none.
 */
#include "platform/engine/Time.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace cueplay::engine {

void TimeState::BeginFrame(double now) {
    // The first frame has no predecessor, so its duration is zero.
    if (startedAt < 0) {
        startedAt = now;
        lastNow = now;
    }
    double raw = std::max(0.0, now - lastNow);
    lastNow = now;
    unscaledDeltaTime = static_cast<float>(raw);
    unscaledTime += raw;
    // The cap comes before the scale: a 1 s stall at scale 0.5 adds 1 s of unscaled time but only
    // 1/6 s of scaled time.
    double scaled = std::min(raw, Time::MAXIMUM_DELTA_TIME) * timeScale;
    deltaTime = static_cast<float>(scaled);
    time += scaled;
    ++frameCount;
}

namespace {
const TimeState& CurrentTime() {
    static const TimeState none;
    World* w = World::Current();
    return w ? w->TimeData() : none;
}
}  // namespace

double Time::TimeSinceStart() {
    return CurrentTime().time;
}
double Time::UnscaledTime() {
    return CurrentTime().unscaledTime;
}
float Time::DeltaTime() {
    return CurrentTime().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return CurrentTime().unscaledDeltaTime;
}
float Time::TimeScale() {
    return CurrentTime().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (World* w = World::Current())
        w->TimeData().timeScale = std::max(0.0f, scale);
}
uint64_t Time::FrameCount() {
    return CurrentTime().frameCount;
}
std::chrono::system_clock::time_point Time::UtcNow() {
    return std::chrono::system_clock::now();
}

}  // namespace cueplay::engine
