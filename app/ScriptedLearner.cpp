/*
 * Plays a parsed script against the world from the Poll stage of each frame, acting as pointer and
 * keyboard. Parse turns lines into steps. Poll works on the step at _index: it first lets go of a
 * click begun earlier, then feeds a gesture in progress, and otherwise calls Advance. Advance
 * waits for the step's target through FindTarget or FindDrawnColor, then clicks it or passes the
 * point to BeginGesture, whose timed events PlayGesture sends over the following frames. A step
 * that fails or times out ends the script and asks the world to quit.
 */
#include "app/ScriptedLearner.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/ScreenObjects.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/PixelSearch.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::app {

namespace {

// Carriage returns are stripped too, so a script with Windows line ends parses the same. Text made
// of blanks alone gives an empty string, which Parse skips.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// True only when the whole text is one number: "1.5" passes, while "1.5s" is used up to its third
// character and fails. Empty or out-of-range text makes stof throw, which also gives false. The
// output may have been written even on false, so use it only after true.
bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the object draws one of the bundle images `files` ("a.png|b.png"), compared by file
// name with folders ignored.
bool ShowsImage(const engine::Object& o, const std::string& files) {
    auto* image = o.GetComponent<ui::Image>();
    if (!image || !image->IsEnabled())
        return false;
    // The sprite's name goes first; the texture is asked only when no sprite is set.
    std::string shown = image->Sprite()    ? FileNameOf(image->Sprite()->name)
                        : image->Texture() ? FileNameOf(image->Texture()->Name())
                                           : std::string();
    // Without this test an image that has no name would match an empty entry in the list, as in
    // "a.png||b.png".
    if (shown.empty())
        return false;
    std::istringstream in(files);
    for (std::string file; std::getline(in, file, '|');)
        if (file == shown)
            return true;
    return false;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Numbers from words[first] on into `out`, which must take all of them.
bool Numbers(const std::vector<std::string>& words, size_t first, std::vector<float>& out) {
    // No words left is a success that adds nothing, which is how callers see that optional seconds
    // were left out.
    for (size_t i = first; i < words.size(); ++i) {
        float value = 0;
        if (!ParseFloat(words[i], value))
            return false;
        out.push_back(value);
    }
    return true;
}

constexpr float DEFAULT_MOVE_SECONDS = 0.3f;
constexpr float DEFAULT_DRAG_SECONDS = 0.4f;
// Pointer events of a gesture come at most this often, and a press is let go no sooner.
constexpr double GESTURE_STEP = 1.0 / 30.0;

// The last return stands for drag-xml, so a gesture word added to ParseGesture needs its own case
// here, or its mistakes are answered with the drag-xml text.
std::string GestureUsage(const std::string& word) {
    if (word == "press")
        return "press takes the name of an object";
    if (word == "press-xml")
        return "press-xml takes two numbers, X and Y";
    if (word == "move-xml")
        return "move-xml takes X and Y, and optionally the seconds the move takes";
    if (word == "release")
        return "release takes nothing";
    if (word == "hold")
        return "hold takes the name of an object and a number of seconds";
    if (word == "hold-xml")
        return "hold-xml takes X, Y and a number of seconds";
    if (word == "drag")
        return "drag takes the name of an object, X and Y, and optionally the seconds the drag takes";
    return "drag-xml takes X, Y, X2 and Y2, and optionally the seconds the drag takes";
}

// Splits the words into an object name, where the gesture takes one, and numbers, then checks how
// many numbers there are. "drag Card 120 40" gives the text Card, the point (120, 40) and the
// default 0.4 seconds; "drag Card 120" fails on the count. A name is a single word here, since
// everything after it has to be a number. On false the step may be half filled, and Parse drops
// it.
bool ParseGesture(const std::string& word, const std::string& rest, ScriptedLearner::Step& step) {
    using Kind = ScriptedLearner::Step::Kind;
    std::vector<std::string> words = Words(rest);
    const bool named = word == "press" || word == "hold" || word == "drag";
    if (named) {
        if (words.empty())
            return false;
        step.text = words.front();
    }
    std::vector<float> n;
    if (!Numbers(words, named ? 1 : 0, n))
        return false;
    // Optional seconds come after the required numbers, hence index 2 for drag and 4 for drag-xml.
    // For hold they are required: the fallback of -1 fails the check that follows.
    auto seconds = [&](size_t at, float fallback) { return n.size() > at ? n[at] : fallback; };
    if (word == "release") {
        step.kind = Kind::Release;
        return words.empty();
    }
    if (word == "press") {
        step.kind = Kind::Press;
        return n.empty();
    }
    if (word == "press-xml") {
        step.kind = Kind::PressXML;
        if (n.size() != 2)
            return false;
        step.point = {n[0], n[1]};
        return true;
    }
    if (word == "move-xml") {
        step.kind = Kind::MoveXML;
        if (n.size() != 2 && n.size() != 3)
            return false;
        step.to = {n[0], n[1]};
        step.seconds = seconds(2, DEFAULT_MOVE_SECONDS);
        return step.seconds >= 0;
    }
    if (word == "hold") {
        step.kind = Kind::Hold;
        step.seconds = seconds(0, -1);
        return n.size() == 1 && step.seconds >= 0;
    }
    if (word == "hold-xml") {
        step.kind = Kind::HoldXML;
        if (n.size() != 3 || n[2] < 0)
            return false;
        step.point = {n[0], n[1]};
        step.seconds = n[2];
        return true;
    }
    if (word == "drag") {
        step.kind = Kind::Drag;
        if (n.size() != 2 && n.size() != 3)
            return false;
        step.to = {n[0], n[1]};
        step.seconds = seconds(2, DEFAULT_DRAG_SECONDS);
        return step.seconds >= 0;
    }
    step.kind = Kind::DragXML;
    if (n.size() != 4 && n.size() != 5)
        return false;
    step.point = {n[0], n[1]};
    step.to = {n[2], n[3]};
    step.seconds = seconds(4, DEFAULT_DRAG_SECONDS);
    return step.seconds >= 0;
}
// A drawn area smaller than this is noise in the picture, not a part one could click.
constexpr int MIN_REGION_PIXELS = 20;

}  // namespace

// A screenshot counts as well, although Advance only warns when it cannot take one, whereas a
// colour step fails in a run that draws nothing.
bool ScriptedLearner::NeedsPixels(const std::vector<Step>& steps) {
    for (const Step& step : steps)
        if (step.kind == Step::Kind::ClickColor || step.kind == Step::Kind::PointColor ||
            step.kind == Step::Kind::Screenshot)
            return true;
    return false;
}

// Steps are appended as lines are read, and the first wrong line ends the parse, so on false the
// list still holds the steps before it. Blank lines and lines starting with # give no step but are
// counted, which keeps the number in an error equal to the line in the script.
bool ScriptedLearner::Parse(const std::string& text, std::vector<Step>& steps, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // The word ends at the first blank and the rest stays in one piece, so steps that take
        // free text may contain spaces: "click-text Try again" looks for "Try again".
        size_t space = line.find_first_of(" \t");
        std::string word = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        Step step;
        step.line = lineNo;
        auto bad = [&](const std::string& why) {
            error = std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (word == "wait") {
            step.kind = Step::Kind::Wait;
            if (!ParseFloat(rest, step.seconds) || step.seconds < 0)
                return bad("wait takes a number of seconds");
        } else if (word == "wait-for" || word == "click" || word == "wait-for-text" || word == "click-text") {
            if (rest.empty())
                return bad(word + " needs a name or a text");
            step.kind = word == "wait-for"        ? Step::Kind::WaitFor
                        : word == "click"         ? Step::Kind::Click
                        : word == "wait-for-text" ? Step::Kind::WaitForText
                                                  : Step::Kind::ClickText;
            step.text = rest;
        } else if (word == "click-color" || word == "point-color") {
            step.kind = word == "click-color" ? Step::Kind::ClickColor : Step::Kind::PointColor;
            std::istringstream in(rest);
            std::string hex, tolerance, extra;
            in >> hex >> tolerance;
            // The form is checked before stoul runs, because stoul would throw on text with no
            // digits and stop quietly at the first bad one. 0xFF8000 becomes the number FF8000 in
            // hex.
            bool ok = hex.size() == 8 && hex.rfind("0x", 0) == 0 &&
                      hex.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
            if (ok)
                step.color = static_cast<uint32_t>(std::stoul(hex.substr(2), nullptr, 16));
            float t = static_cast<float>(DEFAULT_COLOR_TOLERANCE);
            // The tolerance is read as a float but must be whole: 20 passes, 20.5 and 256 do not.
            // The range is tested before the cast, so the conversion to int cannot overflow.
            if (!tolerance.empty())
                ok = ok && ParseFloat(tolerance, t) && t >= 0 && t <= 255 && t == static_cast<int>(t);
            if (!ok || (in >> extra))
                return bad(word + " takes a colour 0xRRGGBB and, optionally, a tolerance 0..255");
            step.tolerance = static_cast<int>(t);
            step.text = hex;
        } else if (word == "click-xml") {
            step.kind = Step::Kind::ClickXML;
            std::istringstream xy(rest);
            std::string x, y, extra;
            xy >> x >> y;
            // A missing coordinate leaves its string empty, which ParseFloat refuses; a third word
            // is caught by the last read.
            if (!ParseFloat(x, step.point.x) || !ParseFloat(y, step.point.y) || (xy >> extra))
                return bad("click-xml takes two numbers, X and Y");
        } else if (word == "press-xml" || word == "move-xml" || word == "hold-xml" || word == "drag-xml" ||
                   word == "press" || word == "hold" || word == "drag" || word == "release") {
            if (!ParseGesture(word, rest, step))
                return bad(GestureUsage(word));
        } else if (word == "click-image" || word == "wait-for-image" || word == "drag-image") {
            std::vector<std::string> words = Words(rest);
            if (word != "drag-image") {
                if (words.size() != 1)
                    return bad(word + " takes the file name of a picture");
                step.kind = word == "click-image" ? Step::Kind::ClickImage : Step::Kind::WaitForImage;
            } else {
                std::vector<float> n;
                // Numbers starts at the third word, so with two words n stays empty and the
                // default duration applies. File and object names therefore cannot contain spaces.
                if (words.size() < 2 || words.size() > 3 || !Numbers(words, 2, n) || (!n.empty() && n[0] < 0))
                    return bad(
                        "drag-image takes the file name of a picture, the name of an object, and optionally "
                        "the seconds the drag takes");
                step.kind = Step::Kind::DragImage;
                step.target = words[1];
                step.seconds = n.empty() ? DEFAULT_DRAG_SECONDS : n[0];
            }
            step.text = words[0];
        } else if (word == "screenshot") {
            if (rest.empty())
                return bad("screenshot needs a file name");
            step.kind = Step::Kind::Screenshot;
            step.text = rest;
        } else if (word == "type") {
            if (rest.empty())
                return bad("type needs a text");
            step.kind = Step::Kind::Type;
            step.text = rest;
        } else if (word == "key") {
            if (rest != "enter" && rest != "tab" && rest != "backspace")
                return bad("key takes enter, tab or backspace");
            step.kind = Step::Kind::Key;
            step.text = rest;
        } else if (word == "click-pointer" && rest.empty()) {
            step.kind = Step::Kind::ClickPointer;
        } else if (word == "escape" && rest.empty()) {
            step.kind = Step::Kind::Escape;
        } else if (word == "quit" && rest.empty()) {
            step.kind = Step::Kind::Quit;
        } else {
            // Steps that take nothing also end here when something follows them, as in "quit now".
            return bad("unknown step '" + line + "'");
        }
        steps.push_back(std::move(step));
    }
    return true;
}

ScriptedLearner::ScriptedLearner(engine::World& world, std::vector<Step> steps, float timeout)
    : _world(world), _steps(std::move(steps)), _timeout(timeout) {
    // The callback holds this, so the learner must stay at its address for as long as the stage is
    // registered.
    _stageId = _world.AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

ScriptedLearner::~ScriptedLearner() {
    // Otherwise the world would go on calling Poll on a destroyed object.
    _world.RemoveStage(_stageId);
}

// Needs a current step, whose line number goes into the message. That number is read before _index
// moves to the end, where there is no step left to read. The move also keeps later steps from
// running while the world is still shutting down.
void ScriptedLearner::Fail(const std::string& why) {
    _failed = true;
    _error = _sourceName + ":" + std::to_string(_steps[_index].line) + ": " + why;
    engine::Log::Error("Scripted learner: " + _error);
    _index = _steps.size();
    _world.RequestQuit();
}

std::optional<engine::Vec2> ScriptedLearner::ScreenOfXML(engine::Vec2 xml) const {
    return ScreenObjects::ScreenOfXML(_world, xml);
}

// An empty answer means "not yet" rather than an error: Advance asks again each frame until the
// timeout. Points given in the lesson's picture are returned without looking at what covers them,
// while objects that are to be pressed must also pass Pressable.
std::optional<engine::Vec2> ScriptedLearner::FindTarget(const Step& step) const {
    using Kind = Step::Kind;
    switch (step.kind) {
        case Kind::ClickXML:
        case Kind::PressXML:
        case Kind::HoldXML:
        case Kind::DragXML:
            return ScreenOfXML(step.point);
        case Kind::MoveXML:
            // A move is aimed at its end; it starts from wherever the pointer is by then.
            return ScreenOfXML(step.to);
        case Kind::ClickImage:
        case Kind::WaitForImage:
        case Kind::DragImage: {
            engine::Object* picture = ScreenObjects::FindActive(
                _world, [&](engine::Object& o) { return ShowsImage(o, step.text); });
            if (!picture)
                return std::nullopt;
            // Waiting asks only that the picture is shown, so one lying under an overlay counts.
            if (step.kind == Kind::WaitForImage)
                return ScreenObjects::Middle(*picture);
            // A drag needs both ends. It does not begin until the object to drop on is active too,
            // because BeginGesture looks that object up to find where to let go.
            if (step.kind == Kind::DragImage && !ScreenObjects::FindActive(_world, [&](engine::Object& o) {
                    return o.Name() == step.target;
                }))
                return std::nullopt;
            engine::Vec2 middle = ScreenObjects::Middle(*picture);
            if (!ScreenObjects::Pressable(*picture, middle))
                return std::nullopt;
            return middle;
        }
        default:
            break;
    }
    engine::Object* found = nullptr;
    if (step.kind == Kind::WaitFor || step.kind == Kind::Click || step.kind == Kind::Press ||
        step.kind == Kind::Hold || step.kind == Kind::Drag) {
        // "NAME#N": the N-th (from 0) of several objects of one name, in tree order.
        std::string name = step.text;
        int skip = 0;
        // Only a # with nothing but digits after it is a count. "Card#" and "Card#a" are searched
        // for as they stand.
        if (size_t hash = name.rfind('#');
            hash != std::string::npos && hash + 1 < name.size() &&
            name.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
            skip = std::stoi(name.substr(hash + 1));
            name.resize(hash);
        }
        // The name is tested first, so skip counts down only on objects of that name. For "Card#2"
        // the first Card sees 2, the second 1, and the third sees 0 and is taken. A plain name
        // starts at 0 and takes the first.
        found = ScreenObjects::FindActive(_world,
                                          [&](engine::Object& o) { return o.Name() == name && skip-- == 0; });
    } else {
        // The text may be any part of a label, and the first enabled label in tree order wins, so
        // a short text can pick a longer label that comes earlier.
        found = ScreenObjects::FindActive(_world, [&](engine::Object& o) {
            auto* label = o.GetComponent<ui::Text>();
            return label && label->IsEnabled() && label->GetText().find(step.text) != std::string::npos;
        });
    }
    if (!found)
        return std::nullopt;
    engine::Vec2 middle = ScreenObjects::Middle(*found);
    const bool presses = step.kind == Kind::Click || step.kind == Kind::ClickText ||
                         step.kind == Kind::Press || step.kind == Kind::Hold || step.kind == Kind::Drag;
    // Only the object found above is tested. If it is covered the step waits, even when another
    // match further on could be pressed.
    if (presses && !ScreenObjects::Pressable(*found, middle))
        return std::nullopt;
    return middle;
}

std::optional<engine::Vec2> ScriptedLearner::FindDrawnColor(const Step& step) {
    // A frame is captured when it is drawn, at the end of the frame that asks; it is looked at in
    // the next one.
    if (!_captureWaiting) {
        _renderer->RequestCapture();
        _captureAsked = _renderer->CaptureCount();
        _captureWaiting = true;
        return std::nullopt;
    }
    // The count was noted at the request, so it rises above that value only when a newer frame has
    // been captured. Before that, the frame at hand could show the screen as it was before the
    // step.
    if (_renderer->CaptureCount() <= _captureAsked)
        return std::nullopt;
    // Cleared before the search, so that a miss makes the next call request a fresh frame instead
    // of waiting on this one.
    _captureWaiting = false;
    std::shared_ptr<const render::Texture> frame = _renderer->CapturedFrame();
    if (!frame)
        return std::nullopt;
    std::optional<render::ColorRegion> region =
        render::PixelSearch::LargestRegion(*frame, step.color, step.tolerance);
    if (!region || region->pixels < MIN_REGION_PIXELS)
        return std::nullopt;
    return region->centre;
}

void ScriptedLearner::Poll() {
    engine::InputState& input = _world.InputData();
    // A click spans two polls: down in one, up in the next, and the following step starts in the
    // one after that. The release uses the stored point, so both halves of the click land on the
    // same spot even if the target has moved.
    if (_releasePending) {
        input.PrimaryUp(_pressAt);
        _releasePending = false;
        ++_index;
        _stepStart = -1;
        return;
    }
    // While events are left the gesture has the frame to itself, and _index stays on its step
    // until FinishGesture.
    if (_gestureNext < _gesture.size()) {
        if (PlayGesture())
            FinishGesture();
        return;
    }
    // Several waits may finish in one frame; a click takes the frame it is pressed in.
    while (!Finished() && Advance()) {
    }
}

// Runs the current step; true when it is done and the next may start in the same frame.
bool ScriptedLearner::Advance() {
    using Kind = Step::Kind;
    const Step& step = _steps[_index];
    double now = engine::Time::TimeSinceStart();
    // A negative start marks a step that has not begun. Waits and timeouts thus count from the
    // first time the step runs, so the overshoot of one wait is not taken off the next.
    if (_stepStart < 0)
        _stepStart = now;
    // Moves to the next step and answers true, which lets that step run in this same frame. Steps
    // that have just sent input call it but return false themselves, which leaves the rest of the
    // frame to that input. The reference to the old step stays valid, since the list does not
    // change.
    auto next = [&] {
        _seenFrames = 0;
        ++_index;
        _stepStart = -1;
        return true;
    };
    switch (step.kind) {
        case Kind::Wait:
            if (now - _stepStart < step.seconds)
                return false;
            return next();
        case Kind::Escape:
            _world.InputData().EscapePressed();
            next();
            return false;
        case Kind::Type:
        case Kind::Key: {
            // Into the same queue the window's text input fills, seen by the focused field next frame.
            render::Keyboard& keys = ui::UISystem::Get().Renderer().Keys();
            // Every key text other than enter and tab ends as backspace, which is correct only
            // because Parse lets no fourth name through.
            if (step.kind == Kind::Type)
                keys.Type(step.text);
            else
                keys.Press(step.text == "enter" ? render::EditKey::Submit
                           : step.text == "tab" ? render::EditKey::Tab
                                                : render::EditKey::Backspace);
            next();
            return false;
        }
        case Kind::Screenshot:
            // The callback may be unset. The step is then passed over with a warning, so the same
            // script can run with and without drawing.
            if (_takeScreenshot)
                _takeScreenshot(step.text);
            else
                engine::Log::Warning("Scripted learner: this run draws nothing; no screenshot " + step.text);
            return next();
        case Kind::Quit:
            engine::Log::Info("Scripted learner: quit");
            _world.RequestQuit();
            return next();
        case Kind::Release:
            // PlayGesture sets _pressed when a press goes down, and it stays set until a release.
            // The release goes to where later moves have left the pointer, so press, move-xml and
            // release together make a drag in three steps.
            if (!_pressed) {
                Fail("release with the pointer not pressed");
                return false;
            }
            _world.InputData().PrimaryUp(_pointerAt);
            _pressed = false;
            next();
            return false;
        default:
            break;
    }
    std::optional<engine::Vec2> at;
    bool byColor = step.kind == Kind::ClickColor || step.kind == Kind::PointColor;
    if (step.kind == Kind::ClickPointer) {
        at = _pointerAt;
    } else if (byColor) {
        // Fails at once instead of using up the timeout, since no drawn frame will come to be
        // searched.
        if (!_renderer || !_renderer->Draws()) {
            Fail("colour steps look at the drawn picture; this run draws nothing (leave out --headless)");
            return false;
        }
        // A drawn frame is already laid out: the colour is clicked as soon as it shows.
        at = FindDrawnColor(step);
    } else {
        at = FindTarget(step);
        // A target is taken once it has been on screen for a frame, so layouts have placed it.
        _seenFrames = at ? _seenFrames + 1 : 0;
        // The count falls back to 0 as soon as the target is missing, so one that flickers has to
        // start over.
        if (at && _seenFrames < 2)
            return false;
    }
    if (!at) {
        // The time covers everything that kept the target from being taken, including being
        // covered by something else. Steps aimed at a point of the picture have no text, and what
        // they lacked is the content area, so the message names that.
        if (now - _stepStart > _timeout) {
            std::string what = step.kind == Kind::ClickXML || (step.text.empty() && !byColor)
                                   ? "the content area"
                               : byColor ? "a part drawn in " + step.text
                                         : step.text;
            Fail("nothing matching '" + what + "' appeared in " + std::to_string(static_cast<int>(_timeout)) +
                 " s" +
                 (step.kind == Kind::Click || step.kind == Kind::ClickText ? " that could be pressed" : ""));
        }
        return false;
    }
    _captureWaiting = false;
    if (step.kind == Kind::WaitFor || step.kind == Kind::WaitForText || step.kind == Kind::WaitForImage)
        return next();
    if (step.kind == Kind::PointColor) {
        _world.InputData().PointerMoved(*at);
        _pointerAt = *at;
        next();
        return false;  // the move is seen in this frame
    }
    // Only single clicks go past this test; whatever else has come this far is a gesture. Playing
    // it straight away sends the events due at time 0, such as the press, in this frame instead of
    // the next.
    if (step.kind != Kind::Click && step.kind != Kind::ClickText && step.kind != Kind::ClickXML &&
        step.kind != Kind::ClickColor && step.kind != Kind::ClickPointer && step.kind != Kind::ClickImage) {
        BeginGesture(step, *at);
        if (PlayGesture())
            FinishGesture();
        return false;
    }
    engine::Log::Info("Scripted learner: line " + std::to_string(step.line) + ", click at (" +
                      std::to_string(static_cast<int>(at->x)) + ", " +
                      std::to_string(static_cast<int>(at->y)) + ")");
    // The move goes first so that the pointer is already over the target when the button goes
    // down. The step stays current until Poll has sent the release, and Poll then advances _index.
    _world.InputData().PointerMoved(*at);
    _world.InputData().PrimaryDown(*at);
    _pressAt = _pointerAt = *at;
    _releasePending = true;
    return false;
}

void ScriptedLearner::AddMoves(std::vector<TimedInput>& into, engine::Vec2 from, engine::Vec2 to,
                               double start, double seconds) {
    int steps = std::max(1, static_cast<int>(seconds / GESTURE_STEP));
    for (int k = 1; k <= steps; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(steps);
        into.push_back({TimedInput::Kind::Move, start + seconds * t, from + (to - from) * t});
    }
}

// Lays out the whole gesture in advance, with times relative to _gestureStart. Events must be
// added in order of rising time, because PlayGesture stops at the first one that is not yet due.
void ScriptedLearner::BeginGesture(const Step& step, engine::Vec2 from) {
    using Kind = Step::Kind;
    using Input = TimedInput::Kind;
    _gesture.clear();
    _gestureNext = 0;
    _gestureStart = engine::Time::TimeSinceStart();
    // "hold Card 0" therefore still keeps the button down for a thirtieth of a second.
    const double hold = std::max(static_cast<double>(step.seconds), GESTURE_STEP);
    std::string what;
    switch (step.kind) {
        case Kind::Press:
        case Kind::PressXML:
            _gesture.push_back({Input::Press, 0, from});
            what = "press";
            break;
        case Kind::MoveXML:
            // For a move the point passed in is the destination, as FindTarget resolved it, and
            // the start is the current pointer position. The button is not touched, so an earlier
            // press stays down and the move drags.
            AddMoves(_gesture, _pointerAt, from, 0, step.seconds);
            what = "move to";
            break;
        case Kind::Hold:
        case Kind::HoldXML:
            _gesture.push_back({Input::Press, 0, from});
            _gesture.push_back({Input::Release, hold, from});
            what = "hold for " + std::to_string(step.seconds) + " s";
            break;
        default: {
            // A drag: down on the item, a steady carry to the point, up there once it has arrived.
            std::optional<engine::Vec2> to = ScreenOfXML(step.to);
            if (step.kind == Kind::DragImage) {
                engine::Object* onto = ScreenObjects::FindActive(
                    _world, [&](engine::Object& o) { return o.Name() == step.target; });
                to = onto ? std::optional<engine::Vec2>(ScreenObjects::Middle(*onto)) : std::nullopt;
            }
            // When the end cannot be found, the item is put down where it was picked up, so the
            // gesture still ends with the button up.
            engine::Vec2 end = to.value_or(from);
            _gesture.push_back({Input::Press, 0, from});
            AddMoves(_gesture, from, end, GESTURE_STEP, step.seconds);
            // With 0.4 seconds the button goes down at 0, the moves run from about 0.067 to 0.433,
            // and it comes up at about 0.467, one step after the pointer has arrived.
            _gesture.push_back({Input::Release, GESTURE_STEP * 2 + step.seconds, end});
            what = "drag to (" + std::to_string(static_cast<int>(end.x)) + ", " +
                   std::to_string(static_cast<int>(end.y)) + ") from";
            break;
        }
    }
    engine::Log::Info("Scripted learner: line " + std::to_string(step.line) + ", " + what + " (" +
                      std::to_string(static_cast<int>(from.x)) + ", " +
                      std::to_string(static_cast<int>(from.y)) + ")");
}

// Does the bookkeeping of a finished step and empties the event list, which is what tells Poll
// that no gesture is in progress. _pressed is left as it is, so after a press step the button
// counts as down until a release.
void ScriptedLearner::FinishGesture() {
    _gesture.clear();
    _gestureNext = 0;
    _seenFrames = 0;
    ++_index;
    _stepStart = -1;
}

// Sends the events whose time has come and answers true once none are left. After a slow frame
// several moves may be due together; they go out in order in one call, so the pointer catches up
// without skipping a point.
bool ScriptedLearner::PlayGesture() {
    engine::InputState& input = _world.InputData();
    const double elapsed = engine::Time::TimeSinceStart() - _gestureStart;
    while (_gestureNext < _gesture.size() && _gesture[_gestureNext].at <= elapsed) {
        // The index moves on before the event is sent, so the early return after a release neither
        // repeats that event nor reports it as outstanding.
        const TimedInput& event = _gesture[_gestureNext++];
        // Kept up to date for every event, because a later move-xml, release or click-pointer
        // starts from this position.
        _pointerAt = event.position;
        switch (event.kind) {
            case TimedInput::Kind::Press:
                input.PointerMoved(event.position);
                input.PrimaryDown(event.position);
                _pressed = true;
                break;
            case TimedInput::Kind::Move:
                input.PointerMoved(event.position);
                break;
            case TimedInput::Kind::Release:
                input.PrimaryUp(event.position);
                _pressed = false;
                // Nothing else in the frame that lets go.
                return _gestureNext >= _gesture.size();
        }
    }
    return _gestureNext >= _gesture.size();
}

}  // namespace cueplay::app
