#pragma once

#include <chrono>
#include <cstdint>

namespace cueplay::engine {

class World;

// Frame time of the current world. All values are frozen for the duration of a frame.
class Time {
  public:
    // A stall longer than this (a debugger break, a blocked main thread) counts as this long in
    // scaled time, so timers do not leap.
    static constexpr double MAXIMUM_DELTA_TIME = 1.0 / 3.0;

    static double TimeSinceStart();    // scaled seconds since the world started
    static double UnscaledTime();      // real seconds since the world started
    static float DeltaTime();          // scaled duration of the last frame
    static float UnscaledDeltaTime();  // real duration of the last frame
    static float TimeScale();
    static void SetTimeScale(float scale);
    static uint64_t FrameCount();  // frames begun since the world started (1 in the first)
    static std::chrono::system_clock::time_point UtcNow();
};

struct TimeState {
    double startedAt = -1.0;
    double lastNow = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    uint64_t frameCount = 0;

    void BeginFrame(double now);
};

}  // namespace cueplay::engine
