#include "app/ScriptedLearner.h"

#include <functional>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/PixelSearch.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::app {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

engine::Vec2 Middle(const engine::Object& o) {
    auto corners = ui::Canvas::ScreenCorners(o);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// Depth first over every loaded scene, active objects only; stops at the first `match`.
engine::Object* FindActive(engine::World& world, const std::function<bool(engine::Object&)>& match) {
    std::function<engine::Object*(engine::Object*)> walk = [&](engine::Object* o) -> engine::Object* {
        if (!o->IsActiveInHierarchy())
            return nullptr;
        if (match(*o))
            return o;
        for (size_t i = 0; i < o->ChildCount(); ++i)
            if (engine::Object* found = walk(o->GetChild(i)))
                return found;
        return nullptr;
    };
    for (engine::Scene* scene : world.LoadedScenes())
        for (engine::Object* root : scene->Roots())
            if (engine::Object* found = walk(root))
                return found;
    return nullptr;
}

bool Contains(const engine::Object& outer, const engine::Object* inner) {
    for (; inner; inner = inner->Parent())
        if (inner == &outer)
            return true;
    return false;
}

// Whether a press at `p` reaches `o` as the learner's would: the topmost raycast target there is
// `o`, inside it or what it lies in (not something drawn over it, such as an overlay), and the
// button it belongs to, if any, takes presses now.
bool Pressable(const engine::Object& o, engine::Vec2 p) {
    ui::UISystem* system = ui::UISystem::Find();
    if (!system)
        return true;
    ui::Graphic* hit = ui::EventSystem::Raycast(*system, p);
    if (!hit)
        return false;
    engine::Object* h = hit->GetObject();
    if (!Contains(o, h) && !Contains(*h, &o))
        return false;
    for (engine::Object* a = h; a; a = a->Parent())
        if (auto* selectable = a->GetComponent<ui::Selectable>())
            return selectable->IsInteractable();
    return true;
}

// A drawn area smaller than this is noise in the picture, not a part one could click.
constexpr int MIN_REGION_PIXELS = 20;

}  // namespace

bool ScriptedLearner::NeedsPixels(const std::vector<Step>& steps) {
    for (const Step& step : steps)
        if (step.kind == Step::Kind::ClickColor || step.kind == Step::Kind::PointColor ||
            step.kind == Step::Kind::Screenshot)
            return true;
    return false;
}

bool ScriptedLearner::Parse(const std::string& text, std::vector<Step>& steps, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        size_t space = line.find_first_of(" \t");
        std::string word = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        Step step;
        step.line = lineNo;
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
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
            bool ok = hex.size() == 8 && hex.rfind("0x", 0) == 0 &&
                      hex.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
            if (ok)
                step.color = static_cast<uint32_t>(std::stoul(hex.substr(2), nullptr, 16));
            float t = static_cast<float>(DEFAULT_COLOR_TOLERANCE);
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
            if (!ParseFloat(x, step.point.x) || !ParseFloat(y, step.point.y) || (xy >> extra))
                return bad("click-xml takes two numbers, X and Y");
        } else if (word == "screenshot") {
            if (rest.empty())
                return bad("screenshot needs a file name");
            step.kind = Step::Kind::Screenshot;
            step.text = rest;
        } else if (word == "click-pointer" && rest.empty()) {
            step.kind = Step::Kind::ClickPointer;
        } else if (word == "escape" && rest.empty()) {
            step.kind = Step::Kind::Escape;
        } else if (word == "quit" && rest.empty()) {
            step.kind = Step::Kind::Quit;
        } else {
            return bad("unknown step '" + line + "'");
        }
        steps.push_back(std::move(step));
    }
    return true;
}

ScriptedLearner::ScriptedLearner(engine::World& world, std::vector<Step> steps, float timeout)
    : _world(world), _steps(std::move(steps)), _timeout(timeout) {
    _stageId = _world.AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

ScriptedLearner::~ScriptedLearner() {
    _world.RemoveStage(_stageId);
}

void ScriptedLearner::Fail(const std::string& why) {
    _failed = true;
    _error = "script line " + std::to_string(_steps[_index].line) + ": " + why;
    engine::Log::Error("Scripted learner: " + _error);
    _index = _steps.size();
    _world.RequestQuit();
}

std::optional<engine::Vec2> ScriptedLearner::FindTarget(const Step& step) const {
    using Kind = Step::Kind;
    if (step.kind == Kind::ClickXML) {
        engine::Object* content = FindActive(_world, [](engine::Object& o) { return o.Name() == "Content"; });
        ui::Canvas* canvas = content ? ui::Canvas::Of(content) : nullptr;
        if (!canvas)
            return std::nullopt;
        return canvas->CanvasToScreen(widgets::CoordsUtils::XMLToUICoords(step.point));
    }
    engine::Object* found = nullptr;
    if (step.kind == Kind::WaitFor || step.kind == Kind::Click) {
        // "NAME#N": the N-th (from 0) of several objects of one name, in tree order.
        std::string name = step.text;
        int skip = 0;
        if (size_t hash = name.rfind('#');
            hash != std::string::npos && hash + 1 < name.size() &&
            name.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
            skip = std::stoi(name.substr(hash + 1));
            name.resize(hash);
        }
        found = FindActive(_world, [&](engine::Object& o) { return o.Name() == name && skip-- == 0; });
    } else {
        found = FindActive(_world, [&](engine::Object& o) {
            auto* label = o.GetComponent<ui::Text>();
            return label && label->IsEnabled() && label->GetText().find(step.text) != std::string::npos;
        });
    }
    if (!found)
        return std::nullopt;
    engine::Vec2 middle = Middle(*found);
    if ((step.kind == Kind::Click || step.kind == Kind::ClickText) && !Pressable(*found, middle))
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
    if (_renderer->CaptureCount() <= _captureAsked)
        return std::nullopt;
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
    if (_releasePending) {
        input.PrimaryUp(_pressAt);
        _releasePending = false;
        ++_index;
        _stepStart = -1;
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
    if (_stepStart < 0)
        _stepStart = now;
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
        case Kind::Screenshot:
            if (_takeScreenshot)
                _takeScreenshot(step.text);
            else
                engine::Log::Warning("Scripted learner: this run draws nothing; no screenshot " + step.text);
            return next();
        case Kind::Quit:
            engine::Log::Info("Scripted learner: quit");
            _world.RequestQuit();
            return next();
        default:
            break;
    }
    std::optional<engine::Vec2> at;
    bool byColor = step.kind == Kind::ClickColor || step.kind == Kind::PointColor;
    if (step.kind == Kind::ClickPointer) {
        at = _pointerAt;
    } else if (byColor) {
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
        if (at && _seenFrames < 2)
            return false;
    }
    if (!at) {
        if (now - _stepStart > _timeout) {
            std::string what = step.kind == Kind::ClickXML ? "the content area"
                               : byColor                   ? "a part drawn in " + step.text
                                                           : step.text;
            Fail("nothing matching '" + what + "' appeared in " + std::to_string(static_cast<int>(_timeout)) +
                 " s" +
                 (step.kind == Kind::Click || step.kind == Kind::ClickText ? " that could be pressed" : ""));
        }
        return false;
    }
    _captureWaiting = false;
    if (step.kind == Kind::WaitFor || step.kind == Kind::WaitForText)
        return next();
    if (step.kind == Kind::PointColor) {
        _world.InputData().PointerMoved(*at);
        _pointerAt = *at;
        next();
        return false;  // the move is seen in this frame
    }
    engine::Log::Info("Scripted learner: line " + std::to_string(step.line) + ", click at (" +
                      std::to_string(static_cast<int>(at->x)) + ", " +
                      std::to_string(static_cast<int>(at->y)) + ")");
    _world.InputData().PointerMoved(*at);
    _world.InputData().PrimaryDown(*at);
    _pressAt = _pointerAt = *at;
    _releasePending = true;
    return false;
}

}  // namespace cueplay::app
