/*
 * Picks the answerer that fits an activity's runtime class and supplies what the concrete
 * answerers share: findings about right answers nobody can give, presses on objects and the
 * vibrate gate. Three lookups walk chains of dynamic_cast, and an activity that matches nothing is
 * treated as a plain video. The pressing routines wait frame by frame against a real-time limit
 * and click through the hand. They return no result: a failure is kept as trouble, where the first
 * one stands until ClearTrouble.
 */
#include "app/Answerer.h"

#include <algorithm>

#include "activities/DaDActivity.h"
#include "activities/ImageSwapActivity.h"
#include "activities/MultiChoiceDaD.h"
#include "activities/MultiChoicePaC.h"
#include "activities/OrderStepsActivity.h"
#include "activities/PaCActivityButton.h"
#include "activities/PaCColorMap.h"
#include "activities/PaHActivity.h"
#include "activities/SliderActivity.h"
#include "activities/VideoPaC.h"
#include "app/DragAnswerer.h"
#include "app/OptionAnswerer.h"
#include "app/OrderAnswerer.h"
#include "app/RegionAnswerer.h"
#include "app/RegionPoints.h"
#include "app/ScreenObjects.h"
#include "app/SetAnswerer.h"
#include "app/SwapAnswerer.h"
#include "app/ValueAnswerer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "playback/shell/UIPrefabs.h"

namespace cueplay::app {

// The first cast that succeeds decides, so a class derived from another one listed must be tested
// before its base. Some kinds share an answerer, whose constructor then takes either type. The
// result is null for a plain video, so callers must test it. A new answerable kind needs an entry
// here, in SchemaOf and in ClassOf.
std::unique_ptr<Answerer> Answerer::For(activities::ActivityBase& activity, const Context& context) {
    using namespace activities;
    if (auto* a = dynamic_cast<PaCActivityButton*>(&activity))
        return std::make_unique<OptionAnswerer>(context, *a);
    if (auto* a = dynamic_cast<VideoPaC*>(&activity))
        return std::make_unique<OptionAnswerer>(context, *a);
    if (auto* a = dynamic_cast<PaCColorMap*>(&activity))
        return std::make_unique<RegionAnswerer>(context, *a);
    if (auto* a = dynamic_cast<MultiChoicePaC*>(&activity))
        return std::make_unique<SetAnswerer>(context, *a);
    if (auto* a = dynamic_cast<DaDActivity*>(&activity))
        return std::make_unique<DragAnswerer>(context, *a);
    if (auto* a = dynamic_cast<MultiChoiceDaD*>(&activity))
        return std::make_unique<DragAnswerer>(context, *a);
    if (auto* a = dynamic_cast<OrderStepsActivity*>(&activity))
        return std::make_unique<OrderAnswerer>(context, *a);
    if (auto* a = dynamic_cast<ImageSwapActivity*>(&activity))
        return std::make_unique<SwapAnswerer>(context, *a);
    if (auto* a = dynamic_cast<SliderActivity*>(&activity))
        return std::make_unique<ValueAnswerer>(context, *a);
    if (auto* a = dynamic_cast<PaHActivity*>(&activity))
        return std::make_unique<ValueAnswerer>(context, *a);
    return nullptr;
}

const XMLSchema::NodeBase* Answerer::SchemaOf(const activities::ActivityBase& activity) {
    using namespace activities;
    // One cast to the base covers the kinds derived from PaCActivity, VideoPaC among them, because
    // only the schema is wanted here. The pointer gives the caller no ownership.
    if (auto* a = dynamic_cast<const PaCActivity*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const MultiChoicePaC*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const DaDActivity*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const MultiChoiceDaD*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const OrderStepsActivity*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const ImageSwapActivity*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const SliderActivity*>(&activity))
        return &a->GetSchema();
    if (auto* a = dynamic_cast<const PaHActivity*>(&activity))
        return &a->GetSchema();
    return nullptr;
}

std::string Answerer::ClassOf(const activities::ActivityBase& activity) {
    using namespace activities;
    if (dynamic_cast<const PaCActivityButton*>(&activity))
        return "PaCActivityButton";
    if (dynamic_cast<const VideoPaC*>(&activity))
        return "VideoPaC";
    if (dynamic_cast<const PaCColorMap*>(&activity))
        return "PaCColorMap";
    if (dynamic_cast<const MultiChoicePaC*>(&activity))
        return "MultiChoicePaC";
    if (dynamic_cast<const DaDActivity*>(&activity))
        return "DaDActivity";
    if (dynamic_cast<const MultiChoiceDaD*>(&activity))
        return "MultiChoiceDaD";
    if (dynamic_cast<const OrderStepsActivity*>(&activity))
        return "OrderStepsActivity";
    if (dynamic_cast<const ImageSwapActivity*>(&activity))
        return "ImageSwapActivity";
    if (dynamic_cast<const SliderActivity*>(&activity))
        return "SliderActivity";
    if (dynamic_cast<const PaHActivity*>(&activity))
        return "PaHActivity";
    // Whatever matched nothing above is called a video, so an answerable kind left out of this
    // chain would be reported under the wrong class without any error.
    return "VideoActivity";
}

engine::Routine Answerer::Open(int) {
    // Makes this a coroutine that finishes without waiting, so Open can be awaited for every kind,
    // gate or not.
    co_return;
}

// The finding points into the index file if the step has one, otherwise into the step's own
// document. An answer without a line of its own falls back to the line of the answer list.
Answerer::Finding Answerer::UnofferedAnswer(const std::string& answer, int question) const {
    auto line = _source.AnswerLines.find(answer);
    return {_source.IndexFile.empty() ? _source.File : _source.IndexFile,
            line != _source.AnswerLines.end() ? line->second : _source.AnswerListLine,
            "question " + std::to_string(question) +
                " has no right answer a learner can give: the right answer '" + answer +
                "' is offered by no option"};
}

Answerer::Finding Answerer::NoRightAnswer(const std::vector<std::string>& correct, int question) const {
    if (correct.empty())
        return {_source.IndexFile.empty() ? _source.File : _source.IndexFile, _source.AnswerListLine,
                "the index names no right answer"};
    // The first right answer stands for them all: with "A" and "B" both unoffered, only "A" is
    // named. The caller must already know that none of them is offered.
    return UnofferedAnswer(correct.front(), question);
}

bool Answerer::IsNamed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The object is held through a handle because it may be destroyed while this waits across frames;
// a null object ends the same way, as gone. The text is taken by value so that it lives in the
// coroutine as long as the waits do.
engine::Routine Answerer::ClickObject(engine::Object* object, std::string what) {
    engine::Handle<engine::Object> target(object);
    // Unscaled time keeps the patience at 3 real seconds however fast the game clock is set to
    // run.
    const double until = engine::Time::UnscaledTime() + PRESS_PATIENCE;
    std::optional<engine::Vec2> at;
    // The place is asked for anew each frame, so a button still moving is pressed where it is now.
    // The handle is tested before it is dereferenced, and the time last, so at least one attempt
    // is made.
    while (target && !(at = ScreenObjects::PressPoint(*target)) && engine::Time::UnscaledTime() < until)
        co_await engine::NextFrame{};
    if (!target || !at) {
        // Looks for what lies over the object's middle. If nothing does, or the name found is the
        // target's own, the trouble gives no cause.
        std::string cover = target ? ScreenObjects::CoverAt(ScreenObjects::Middle(*target)) : std::string();
        NoteTrouble(_source.Line,
                    what + " cannot be pressed" +
                        (!target                                    ? ": it is gone"
                         : cover.empty() || cover == target->Name() ? ""
                                                                    : ": " + cover + " lies over it"));
        co_return;
    }
    co_await _hand.Click(*at);
}

engine::Routine Answerer::ClickSubmit() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    ui::Button* submit = prefabs ? prefabs->SubmitButton() : nullptr;
    // A link missing anywhere in this chain gives a null button, which ClickObject reports without
    // waiting.
    engine::Object* button = submit ? submit->GetObject() : nullptr;
    co_await ClickObject(button, "the Submit button");
}

engine::Routine Answerer::PassVibrateGate(activities::PaCActivity& activity) {
    const auto& vibrate = activity.GetSchema().Vibrate;
    if (!activity.IsInVibrateMode() || !vibrate)
        co_return;
    RegionPoints::Result place = RegionPoints::Find(activity, _world, vibrate->color);
    if (!place.Screen) {
        NoteTrouble(activity.GetSchema().SourceLine,
                    "the vibrate gate cannot be passed: its colour '" + vibrate->color +
                        "' is nowhere a learner can click, " + place.WhyNone());
        co_return;
    }
    co_await _hand.Click(*place.Screen);
    // The click alone proves nothing: the gate counts as passed once the activity has left vibrate
    // mode, which may take some frames, so that is polled for up to 3 real seconds.
    const double until = engine::Time::UnscaledTime() + PRESS_PATIENCE;
    while (activity.IsInVibrateMode() && engine::Time::UnscaledTime() < until)
        co_await engine::NextFrame{};
    if (activity.IsInVibrateMode())
        NoteTrouble(activity.GetSchema().SourceLine,
                    "the vibrate gate did not open at its colour '" + vibrate->color + "'");
}

}  // namespace cueplay::app
