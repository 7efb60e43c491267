/*
 * Judges how long the user keeps pressing on one coloured place. PressAt starts a hold,
 * UpdateActivity steps through the pictures while the pointer or key stays down, and Release
 * compares the picture reached with the record. _holdTimer carries the state: above zero a hold is
 * running, at zero the step is idle. _keyHold tells which input has to stay down.
 */
#include "activities/PaHActivity.h"

#include <cstdlib>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/TouchInput.h"

namespace cueplay::activities {

PaHActivity::PaHActivity(std::string name, std::string feedback,
                         std::shared_ptr<const XMLSchema::AnotherDragAndDrop> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::PointAndHold, *schema,
                          std::nullopt),
      _schema(std::move(schema)) {
    SelectColormap(_schema->ColorMap.Map);
    if (_schema->ColorMap.Areas.empty())
        engine::Log::Error("Step '" + Name + "': its colour map has no <Area> naming the place to press");
    if (!_schema->PointAndHold)
        engine::Log::Error("Step '" + Name + "' has no <PointAndHold> record; no hold can be right");
}

void PaHActivity::GenerateUI(int cuePointInd) {
    // The step has one question, so a later cue point logs an error and builds nothing.
    if (cuePointInd > 0) {
        engine::Log::Error(std::string(MULTIPLE_QUESTIONS_ERROR) + " (step '" + Name + "', cue point " +
                           std::to_string(cuePointInd + 1) + ")");
        return;
    }
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    BuildImageSequence(_images, _schema->Images, prefabs ? prefabs->ContentParent.Get() : nullptr);
    if (_images.Count() == 0)
        engine::Log::Error("Step '" + Name + "' has no image: a point-and-hold step needs at least one");
    // Every run of the question starts from the first picture with no hold under way.
    _images.SetCurrent(0);
    _holdTimer = 0.0f;
    _keyHold = false;
    SetHoldInd(0);
    const ColorMapRegions* regions = Regions();
    if (regions && prefabs && !_schema->ColorMap.Areas.empty())
        _stops.Build(
            *regions, VisibleBandXML(), {{"Press and hold", _schema->ColorMap.Areas.front().Color}},
            prefabs->OverlayContentParent.Get(),
            [this](engine::Vec2 at) {
                // A key starts a hold when none is running, so a repeated activation cannot refill
                // the timer or take over a pointer hold.
                if (!IsUIOpen() && _holdTimer <= 0.0f && PressAt(at))
                    _keyHold = true;
            },
            nullptr, [] { return !IsUIOpen(); }, [](engine::Vec2 at) { return ShowsPicture(at); });
}

// The colour is tested at the press and not again during the hold. A miss leaves the timer as it
// was.
bool PaHActivity::PressAt(engine::Vec2 screenPos) {
    std::optional<std::string> color = ColorJudgedAt(screenPos);
    if (!color || _schema->ColorMap.Areas.empty() ||
        !CompareHexColors(*color, _schema->ColorMap.Areas.front().Color))
        return false;
    _holdTimer = HOLD_RATE;
    return true;
}

void PaHActivity::UpdateActivity() {
    const bool open = IsUIOpen();
    if (!open && widgets::TouchInput::PointerDown()) {
        if (PressAt(widgets::TouchInput::PointerPosition()))
            _keyHold = false;
        return;
    }
    // While an overlay is open the countdown stands still and letting go is not judged. If the
    // press has ended by the time the overlay closes, the next update calls Release.
    if (_holdTimer <= 0.0f || open)
        return;
    // A press and release inside one frame leave the pointer up without a release of its own to
    // see; the hold ends all the same rather than running on with nobody pressing.
    const bool held =
        _keyHold ? engine::Input::GetKey(engine::Key::Enter) || engine::Input::GetKey(engine::Key::Space)
                 : !widgets::TouchInput::PointerUp() && widgets::TouchInput::PointerHeld();
    if (!held) {
        Release();
        return;
    }
    _holdTimer -= static_cast<float>(engine::Time::DeltaTime());
    // Each picture gets a fresh half second: a hold of about 1.7 seconds makes three steps and
    // rests on index 3. On the last picture the hold goes on without advancing.
    if (_holdTimer < 0.0f) {
        _holdTimer = HOLD_RATE;
        if (_images.Current() < _images.Count() - 1)
            SetHoldInd(_images.Current() + 1);
    }
}

void PaHActivity::Release() {
    _holdTimer = 0.0f;
    const XMLSchema::PointAndHoldSchema record =
        _schema->PointAndHold.value_or(XMLSchema::PointAndHoldSchema{});
    // With correctIndex 6 and correctRange 1, indices 5 to 7 complete the step. Any other index,
    // or a missing record, is a failed attempt and goes back to the first picture.
    if (_schema->PointAndHold && std::abs(_images.Current() - record.correctIndex) <= record.correctRange) {
        RegisterCompletion(std::nullopt);
        return;
    }
    RegisterAttempt(false, std::nullopt);
    SetHoldInd(0);
}

void PaHActivity::DestroyUI() {
    _stops.Destroy();
    _images.Clear();
    // Zeroing the timer drops a running hold without judging it.
    _holdTimer = 0.0f;
}

}  // namespace cueplay::activities
