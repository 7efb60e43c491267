#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::render {
class Renderer;
}

namespace cueplay::app {

// A learner played from a text file, for unattended runs: it waits for what it expects to see on
// screen and then moves and presses the pointer through the world's input queue, exactly as the
// window's mouse does, so every click goes through hit-testing, the buttons and the activities.
//
// One step a line; blank lines and lines starting with '#' are skipped:
//   wait SECONDS          let the given game time pass
//   wait-for NAME         until an active object of that name is on screen
//   wait-for-text TEXT    until an active label containing TEXT is on screen
//   click NAME            press and release at the middle of the active object NAME
//                         (NAME#N: the N-th, from 0, of several of that name), once it can be
//                         pressed there: nothing covers it and, for a button, it is enabled
//   click-text TEXT       ... of the active label containing TEXT
//   click-color 0xRRGGBB [TOLERANCE]
//                         ... at the middle of the largest area drawn in that colour (each channel
//                         within TOLERANCE, default 8), found in the drawn frame: a part of the
//                         picture clicked where the learner sees it (needs a run that draws)
//   point-color 0xRRGGBB [TOLERANCE]
//                         move the pointer there without pressing (what lights up under it)
//   click-pointer         press and release where the pointer is
//   click-xml X Y         ... at a point of the lesson's picture (854 x 480, origin top-left)
//   escape                press the back key
//   screenshot FILE       write the next drawn frame to FILE (PNG; needs a renderer that draws)
//   quit                  end the run
// A wait that sees nothing for `timeout` seconds fails the run.
class ScriptedLearner {
  public:
    struct Step {
        enum class Kind {
            Wait,
            WaitFor,
            WaitForText,
            Click,
            ClickText,
            ClickColor,
            PointColor,
            ClickPointer,
            ClickXML,
            Escape,
            Screenshot,
            Quit
        };
        Kind kind = Kind::Wait;
        std::string text;
        float seconds = 0;
        engine::Vec2 point{0, 0};
        uint32_t color = 0;
        int tolerance = DEFAULT_COLOR_TOLERANCE;
        int line = 0;
    };
    static constexpr int DEFAULT_COLOR_TOLERANCE = 8;
    // Whether a script has steps that look at drawn pixels (colour clicks, screenshots).
    static bool NeedsPixels(const std::vector<Step>& steps);

    // The steps of `text`, or an error naming the line that is wrong.
    static bool Parse(const std::string& text, std::vector<Step>& steps, std::string& error);

    ScriptedLearner(engine::World& world, std::vector<Step> steps, float timeout = 60.0f);
    ~ScriptedLearner();
    ScriptedLearner(const ScriptedLearner&) = delete;
    ScriptedLearner& operator=(const ScriptedLearner&) = delete;

    // What a screenshot step calls with its file name.
    void SetScreenshotTaker(std::function<void(const std::string&)> take) {
        _takeScreenshot = std::move(take);
    }
    // The renderer whose drawn frames colour clicks look at; none (or one that draws nothing)
    // fails them.
    void SetRenderer(render::Renderer* renderer) { _renderer = renderer; }

    bool Finished() const { return _index >= _steps.size(); }
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }

  private:
    void Poll();
    bool Advance();
    void Fail(const std::string& why);
    std::optional<engine::Vec2> FindTarget(const Step& step) const;
    std::optional<engine::Vec2> FindDrawnColor(const Step& step);

    engine::World& _world;
    std::vector<Step> _steps;
    size_t _index = 0;
    float _timeout;
    double _stepStart = -1;
    // A click in flight: pressed, to be released next frame.
    bool _releasePending = false;
    int _seenFrames = 0;
    engine::Vec2 _pressAt{0, 0};
    // Where this learner last put the pointer.
    engine::Vec2 _pointerAt{0, 0};
    bool _failed = false;
    std::string _error;
    int _stageId = 0;
    std::function<void(const std::string&)> _takeScreenshot;
    render::Renderer* _renderer = nullptr;
    // The capture a colour click waits for (the renderer's count when it was asked for).
    uint64_t _captureAsked = 0;
    bool _captureWaiting = false;
};

}  // namespace cueplay::app
