#pragma once

#include <memory>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace cueplay::testing {

// The engine with no window and a clock the test advances: each Step() is one frame of `dt`
// seconds. Scripted input is fed through Input() before a step and seen in that step's snapshot.
class TestWorld {
  public:
    explicit TestWorld(double frameSeconds = 1.0 / 60.0);
    ~TestWorld();

    engine::World& World() { return *_world; }
    engine::ManualClock& Clock() { return *_clock; }
    engine::InputState& Input() { return _world->InputData(); }
    engine::LogCapture& Logs() { return _logs; }

    // Advances the clock by one frame and runs the frame, `frames` times.
    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // Steps frames until `done` holds or `maxFrames` have run; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    // A click at a screen position: pressed in the next frame, released in the one after.
    void Click(engine::Vec2 screenPosition);
    // A key pressed and let go, seen in the next frame (which this runs).
    void PressKey(engine::Key key, bool shift = false);

    // An indented listing of every loaded scene's tree ("name [inactive]"), for assertions and
    // failure messages.
    std::string DumpTree() const;

  private:
    engine::LogCapture _logs;
    engine::ManualClock* _clock;
    std::unique_ptr<engine::World> _world;
    double _frameSeconds;
};

}  // namespace cueplay::testing
