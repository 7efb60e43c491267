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
//   press NAME            press the pointer down at the middle of NAME and keep it down
//   press-xml X Y         ... at a point of the lesson's picture
//   move-xml X Y [SECONDS]
//                         move the pointer to a point of the picture, in steady steps over SECONDS
//                         (default 0.3), pressed or not
//   release               let the pointer go where it is
//   hold NAME SECONDS     press at the middle of NAME, keep it down SECONDS, let go
//   hold-xml X Y SECONDS  ... at a point of the picture
//   drag NAME X Y [SECONDS]
//                         press on NAME, move to the point X Y of the picture, let go there
//   drag-xml X Y X2 Y2 [SECONDS]
//                         ... from the point X Y
//   click-image FILE      press and release at the middle of the active picture that shows the
//                         bundle's image FILE (by file name): a picture the learner recognises,
//                         wherever a shuffle put it; FILE|FILE2|...: the first of them on screen
//   wait-for-image FILE   until an active picture that shows the bundle's image FILE is on screen
//                         (a question whose pictures appear at its cue point has opened)
//   drag-image FILE NAME [SECONDS]
//                         press on the picture that shows FILE, carry it to the middle of the
//                         active object NAME, let go there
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
            ClickColor,
            PointColor,
            ClickPointer,
            ClickXML,
            Type,
            Key,
            Escape,
            Screenshot,
            Quit,
            Press,
            PressXML,
            MoveXML,
            Release,
            Hold,
            HoldXML,
            Drag,
            DragXML,
            ClickImage,
            WaitForImage,
            DragImage
        };
        Kind kind = Kind::Wait;
        std::string text;
        float seconds = 0;
        engine::Vec2 point{0, 0};
        // Where a drag ends, or a move goes (XML coordinates).
        engine::Vec2 to{0, 0};
        // The object a picture is dragged onto.
        std::string target;
        uint32_t color = 0;
        int tolerance = DEFAULT_COLOR_TOLERANCE;
        int line = 0;
    };
    static constexpr int DEFAULT_COLOR_TOLERANCE = 8;
    // Whether a script has steps that look at drawn pixels (colour clicks, screenshots).
    static bool NeedsPixels(const std::vector<Step>& steps);

    // The steps of `text`, or an error that starts with the number of the line that is wrong and ": ".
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

    // The script's file, which failures name with the line of the step ("learner.txt:12: ...").
    void SetSourceName(std::string name) { _sourceName = std::move(name); }

    bool Finished() const { return _index >= _steps.size(); }
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }

  private:
    // One pointer event of a gesture, due `at` seconds after the gesture began.
    struct TimedInput {
        enum class Kind { Press, Move, Release } kind;
        double at;
        engine::Vec2 position;
    };

    void Poll();
    bool Advance();
    void Fail(const std::string& why);
    std::optional<engine::Vec2> FindTarget(const Step& step) const;
    std::optional<engine::Vec2> FindDrawnColor(const Step& step);
    // The screen point of a point of the lesson's picture, once the activity screen is up.
    std::optional<engine::Vec2> ScreenOfXML(engine::Vec2 xml) const;
    // Starts the pointer events of a press, move, release, hold or drag step from `from`.
    void BeginGesture(const Step& step, engine::Vec2 from);
    // Feeds the gesture's events that are due; true once the last has gone.
    bool PlayGesture();
    void FinishGesture();
    static void AddMoves(std::vector<TimedInput>& into, engine::Vec2 from, engine::Vec2 to, double start,
                         double seconds);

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
    std::string _sourceName = "script";
    int _stageId = 0;
    std::function<void(const std::string&)> _takeScreenshot;
    // The gesture in flight: its events in time order, the next to feed, and when it began.
    std::vector<TimedInput> _gesture;
    size_t _gestureNext = 0;
    double _gestureStart = 0;
    // Whether a press step left the pointer down.
    bool _pressed = false;
    render::Renderer* _renderer = nullptr;
    // The capture a colour click waits for (the renderer's count when it was asked for).
    uint64_t _captureAsked = 0;
    bool _captureWaiting = false;
};

}  // namespace cueplay::app
