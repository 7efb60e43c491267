/*
 * Turns touches and pointer events into clicks, hovers and drags of one button. A fixed button
 * answers in OnPointerDown; a draggable one polls touches in OnFrame, offers itself to the
 * IDragArbiter hook and moves once DoStartDragMobile has been called on it. OnFrame then follows
 * that finger until it lifts, and reports the drop. A handle kept in the current world names the
 * button being dragged, and pick-ups are refused while it is set.
 */
#include "widgets/ActivityButton.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "widgets/ActivityScreenHooks.h"
#include "widgets/CoordsUtils.h"
#include "widgets/TouchInput.h"

namespace cueplay::widgets {
namespace {

// The screen-wide grab lock lives with the world, so it ends with it.
struct GrabState {
    engine::Handle<ActivityButton> grabbed;
};

GrabState* Grab() {
    engine::World* world = engine::World::Current();
    return world ? &world->Service<GrabState>() : nullptr;
}

engine::Vec2 ToVec(engine::Vec2Int p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

ActivityButton* ActivityButton::GrabbedButton() {
    GrabState* state = Grab();
    return state ? state->grabbed.Get() : nullptr;
}

void ActivityButton::Reset() {
    if (GrabState* state = Grab())
        state->grabbed.Reset();
}

bool ActivityButton::IsUIOpen() {
    IActivityScreen* screen = FindHook<IActivityScreen>();
    return screen && screen->IsUIOpen();
}

engine::Vec2 ActivityButton::AnchoredPosition() const {
    return GetObject()->Rect().AnchoredPosition();
}

void ActivityButton::SetAnchoredPosition(engine::Vec2 p) {
    GetObject()->Rect().SetAnchoredPosition(p);
}

void ActivityButton::UseBottomLeftAnchor() {
    auto& rect = GetObject()->Rect();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
}

// Records the start position that ResetButton returns to, so place the button before calling this.
void ActivityButton::Init(bool draggable, PositionCallback onClick) {
    _draggable = draggable;
    _onClick = std::move(onClick);
    _startPos = AnchoredPosition();
}

// The drag-end callback goes into _onClick, the slot a fixed button uses for its click.
void ActivityButton::Init(bool draggable, PositionCallback onDragEnd, PositionCallback onDragStart) {
    _onDragStart = std::move(onDragStart);
    Init(draggable, std::move(onDragEnd));
}

void ActivityButton::Init(bool draggable, PositionCallback onDragEnd, PositionCallback onDragStart,
                          Callback onHoverStart, Callback onHoverEnd) {
    _onHoverStart = std::move(onHoverStart);
    _onHoverEnd = std::move(onHoverEnd);
    Init(draggable, std::move(onDragEnd), std::move(onDragStart));
}

// The anchored position is the centre, so half the size is added and y is flipped: a 100 x 40
// button at XML (10, 20) lands at (60, 440). Set the size first.
void ActivityButton::SetPosition(engine::Vec2 p) {
    engine::Vec2 size = GetObject()->Rect().ResolvedSize();
    SetAnchoredPosition(
        {p.x + size.x * 0.5f, static_cast<float>(CoordsUtils::CONTENT_HEIGHT) - p.y - size.y * 0.5f});
}

void ActivityButton::SetPositionCenter(engine::Vec2 p) {
    SetAnchoredPosition({p.x, static_cast<float>(CoordsUtils::CONTENT_HEIGHT) - p.y});
}

void ActivityButton::SetUIPos(engine::Vec2 uiPos) {
    SetAnchoredPosition(uiPos);
}

// Calls the hover hook without arguments, so _onHoverEnd does not run. It goes first so that the
// disabled look is painted last.
void ActivityButton::Disable() {
    OnPointerExit();
    ShowDisabled();
    _isDisabled = true;
}

void ActivityButton::Enable() {
    OnPointerExit();
    ShowEnabled();
    _isDisabled = false;
}

void ActivityButton::ResetButton() {
    SetAnchoredPosition(_startPos);
}

void ActivityButton::OnPointerEnter(const ui::PointerEventData&) {
    if (_isDisabled)
        return;
    OnPointerEnter();
    if (_onHoverStart)
        _onHoverStart();
}

void ActivityButton::OnPointerExit(const ui::PointerEventData&) {
    if (_isDisabled)
        return;
    OnPointerExit();
    if (_onHoverEnd)
        _onHoverEnd();
}

void ActivityButton::OnPointerDown(const ui::PointerEventData&) {
    if (_isDisabled || IsUIOpen() || TouchInput::TouchCount() != 1 || _draggable)
        return;
    if (_onClick)
        _onClick(AnchoredPosition());
}

void ActivityButton::OnFrame() {
    if (_isDisabled || !_draggable || TouchInput::TouchCount() < 1)
        return;
    if (!_isBeingDragged) {
        // Any finger that lands on the button may pick it up, not only the first one down: a
        // hand resting on the screen elsewhere must not block the drag.
        for (int i = 0; i < TouchInput::TouchCount(); ++i) {
            engine::Touch touch = TouchInput::GetTouch(i);
            if (touch.phase != engine::TouchPhase::Began || GrabbedButton() || IsUIOpen() ||
                !CoordsUtils::RectContainsScreenPos(*GetObject(), touch.position))
                continue;
            // Stored before registering, because DoStartDragMobile finds its finger by this id.
            _touchId = touch.fingerId;
            if (IDragArbiter* arbiter = FindHook<IDragArbiter>())
                arbiter->RegisterClickedButton(this);
            return;
        }
        return;
    }
    // The item follows the one finger that picked it up and drops when that finger lifts; other
    // fingers coming and going change nothing.
    std::optional<engine::Touch> own = OwnTouch();
    if (own && own->phase == engine::TouchPhase::Moved) {
        SetAnchoredPosition(ToVec(CoordsUtils::ScreenToUICoords(own->position)) + _dragOffset);
        _dropScreenPos = own->position;
    } else if (!own || own->phase == engine::TouchPhase::Ended ||
               own->phase == engine::TouchPhase::Canceled) {
        if (own)
            _dropScreenPos = own->position;
        // Drag state and lock are cleared before the callback, so code run by the drop already
        // sees no grabbed button.
        _isBeingDragged = false;
        Reset();
        if (_onClick)
            _onClick(AnchoredPosition());
        OnStopDrag();
    }
}

// Matches by finger id, not index; OnFrame treats no match as a release.
std::optional<engine::Touch> ActivityButton::OwnTouch() const {
    for (int i = 0; i < TouchInput::TouchCount(); ++i) {
        engine::Touch touch = TouchInput::GetTouch(i);
        if (touch.fingerId == _touchId)
            return touch;
    }
    return std::nullopt;
}

void ActivityButton::DoStartDragMobile() {
    // Runs before the offset is measured, so a callback that moves the button causes no jump.
    if (_onDragStart)
        _onDragStart(AnchoredPosition());
    _isBeingDragged = true;
    engine::Vec2 at = OwnTouch().value_or(TouchInput::GetTouch(0)).position;
    _dropScreenPos = at;
    // Keeps the grabbed point under the finger: a button at (300, 200) touched at UI (310, 195)
    // gets offset (-10, 5), so a finger at (400, 250) puts it at (390, 255).
    _dragOffset = AnchoredPosition() - ToVec(CoordsUtils::ScreenToUICoords(at));
    if (GrabState* state = Grab())
        state->grabbed = this;
    OnStartDrag();
}

// Another button may hold the lock, so it is released only if this one does.
void ActivityButton::OnDestroyed() {
    if (GrabbedButton() == this)
        Reset();
}

}  // namespace cueplay::widgets
