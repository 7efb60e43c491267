#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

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
//                         (NAME#N: the N-th, from 0, of several of that name)
//   click-text TEXT       ... of the active label containing TEXT
//   click-xml X Y         ... at a point of the lesson's picture (854 x 480, origin top-left)
//   type TEXT             type TEXT into the field that has the keyboard (click it first)
//   key KEY               press an editing key: enter, tab or backspace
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
            ClickXML,
            Type,
            Key,
            Escape,
            Screenshot,
            Quit
        };
        Kind kind = Kind::Wait;
        std::string text;
        float seconds = 0;
        engine::Vec2 point{0, 0};
        int line = 0;
    };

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

    bool Finished() const { return _index >= _steps.size(); }
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }

  private:
    void Poll();
    bool Advance();
    void Fail(const std::string& why);
    std::optional<engine::Vec2> FindTarget(const Step& step) const;

    engine::World& _world;
    std::vector<Step> _steps;
    size_t _index = 0;
    float _timeout;
    double _stepStart = -1;
    // A click in flight: pressed, to be released next frame.
    bool _releasePending = false;
    int _seenFrames = 0;
    engine::Vec2 _pressAt{0, 0};
    bool _failed = false;
    std::string _error;
    int _stageId = 0;
    std::function<void(const std::string&)> _takeScreenshot;
};

}  // namespace cueplay::app
