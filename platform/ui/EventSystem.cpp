/*
 * Turns one input snapshot into pointer callbacks on UI objects. Each pointer, a finger or the
 * mouse under id -1, keeps its event data, hover chain and down flag between frames in maps keyed
 * by that id. Process hands a pointer to ProcessPointer, which raycasts once and then runs hover,
 * press, drag and release in that order, so enter handlers run before down handlers and the last
 * drag before the release. Targets are kept as handles, because a callback may destroy objects
 * while events are still being sent.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UISystem.h"

namespace cueplay::ui {
namespace {

// Only active and enabled components count, so an object whose handler is disabled is passed over
// and HandlerObject goes on to its parent.
template <class I>
bool HasHandler(const engine::Object* o) {
    for (auto& c : o->Components()) {
        if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get()))
            return true;
    }
    return false;
}

// The object itself or its nearest ancestor with a handler of this kind.
template <class I>
engine::Object* HandlerObject(engine::Object* o) {
    for (; o; o = o->Parent()) {
        if (o->IsActiveInHierarchy() && HasHandler<I>(o))
            return o;
    }
    return nullptr;
}

// Calls every handler of this kind on the object (over a snapshot: a handler may add or remove
// components).
template <class I, class F>
void Execute(engine::Object* o, F call) {
    if (!o || !o->IsActiveInHierarchy())
        return;
    std::vector<engine::Handle<engine::Component>> handlers;
    for (auto& c : o->Components()) {
        if (dynamic_cast<I*>(c.get()))
            handlers.emplace_back(c.get());
    }
    // The handle gives null for a component that an earlier handler destroyed, and the enabled
    // check is made again for one that was disabled meanwhile.
    for (auto& h : handlers) {
        engine::Component* c = h.Get();
        if (c && c->IsActiveAndEnabled())
            call(*dynamic_cast<I*>(c));
    }
}

// Calls the handlers on the nearest object that has one, not on its further ancestors, and returns
// that object, or null when there is none.
template <class I, class F>
engine::Object* ExecuteHierarchy(engine::Object* o, F call) {
    engine::Object* handler = HandlerObject<I>(o);
    Execute<I>(handler, call);
    return handler;
}

}  // namespace

Graphic* EventSystem::Raycast(UISystem& system, engine::Vec2 screenPoint) {
    Graphic* hit = nullptr;
    // There is no early exit: a later hit replaces an earlier one, so canvases must come in
    // drawing order, as graphics do. The screen point is converted for each canvas separately.
    for (Canvas* canvas : system.Canvases()) {
        engine::Vec2 p = canvas->ScreenToCanvas(screenPoint);
        UISystem::VisitGraphics(*canvas, [&](Graphic& g, const std::optional<engine::Rect>& clip) {
            // A graphic masked away where the pointer is cannot be touched there.
            if (g.IsRaycastTarget() && g.IsActiveAndEnabled() && (!clip || clip->Contains(p)) && g.Raycast(p))
                hit = &g;  // drawn later, so on top
        });
    }
    return hit;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.pointerEnter.IsAlive();
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::Process(UISystem& system) {
    const engine::InputSnapshot& input = engine::Input::Snapshot();
    if (!input.touches.empty()) {
        for (const engine::Touch& touch : input.touches) {
            bool began = touch.phase == engine::TouchPhase::Began;
            bool ended =
                touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
            PointerEventData& data = _pointers[touch.fingerId];
            data.pointerId = touch.fingerId;
            ProcessPointer(system, data, touch.position, began, ended, false);
            if (ended) {
                // Erased only after ProcessPointer, whose release handlers still read the data. A
                // later touch with the same finger id then starts from fresh state.
                _pointers.erase(touch.fingerId);
                _hovered.erase(touch.fingerId);
                _down.erase(touch.fingerId);
            }
        }
        return;
    }
    PointerEventData& mouse = _pointers[-1];
    mouse.pointerId = -1;
    ProcessPointer(system, mouse, input.pointerPosition, input.primaryPressed, input.primaryReleased, true);
}

void EventSystem::ProcessPointer(UISystem& system, PointerEventData& data, engine::Vec2 position,
                                 bool pressed, bool released, bool hovers) {
    bool& down = _down[data.pointerId];
    // Must be worked out before the position is overwritten: from (100, 50) to (103, 54) gives (3,
    // 4). A press starts at zero, since the stored position may be far from where the pointer
    // lands.
    data.delta = pressed ? engine::Vec2{} : position - data.position;
    data.position = position;
    Graphic* hit = Raycast(system, position);
    engine::Object* target = hit ? hit->GetObject() : nullptr;
    if (hovers || pressed || down)
        UpdateHover(data, target);
    if (pressed) {
        // A press anywhere but on the field being edited ends its editing.
        InputField* focused = system.FocusedField();
        if (focused &&
            !(target && (target == focused->GetObject() || target->IsDescendantOf(focused->GetObject()))))
            system.SetFocusedField(nullptr);
        // Comes after the old field lost its focus, so a focus set by a down handler in this press
        // is not cleared again.
        Press(data, target);
        down = true;
    }
    // The press frame itself never drags. A press and release in one frame skips this step but
    // still goes through Press and Release, so a very quick tap can click.
    if (down && !pressed)
        Drag(data);
    if (released && down) {
        Release(data, target);
        down = false;
        if (!hovers)
            UpdateHover(data, nullptr);
    }
}

// Compares the old and new chains of the target and its ancestors and notifies only the
// difference. Moving from one button to another in the same panel exits the first and enters the
// second, while the panel hears nothing.
void EventSystem::UpdateHover(PointerEventData& data, engine::Object* target) {
    std::vector<engine::Handle<engine::Object>> now;
    for (engine::Object* o = target; o; o = o->Parent())
        now.emplace_back(o);
    auto& before = _hovered[data.pointerId];
    data.pointerEnter = target;
    auto contains = [](const std::vector<engine::Handle<engine::Object>>& list, engine::Object* o) {
        return std::any_of(list.begin(), list.end(), [o](auto& h) { return h.Get() == o; });
    };
    // The new chain is stored before any handler runs; the old one is copied first, as both loops
    // below still need it.
    auto previous = before;
    before = now;
    for (auto& h : previous) {
        engine::Object* o = h.Get();
        if (o && !contains(now, o))
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    }
    // Chains run from child to parent, so exits go innermost first, and this reverse walk makes
    // enters go outermost first.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        engine::Object* o = it->Get();
        if (o && !contains(previous, o))
            Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    }
}

void EventSystem::Press(PointerEventData& data, engine::Object* target) {
    data.eligibleForClick = true;
    data.dragging = false;
    // Set anew at each press, so a handler that switched the threshold off does so for one press
    // only.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.rawPointerPress = target;
    engine::Object* pressed =
        ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& x) { x.OnPointerDown(data); });
    // With no down handler up the tree, the nearest click handler takes the press, so that Release
    // can still match it for a click.
    if (!pressed)
        pressed = HandlerObject<IPointerClickHandler>(target);
    data.pointerPress = pressed;
    // Looked up apart from the press: for a button inside a draggable list, the button can hold
    // the press while the list is the drag candidate.
    engine::Object* drag = HandlerObject<IDragHandler>(target);
    data.pointerDrag = drag;
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& x) { x.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
    engine::Object* drag = data.pointerDrag.Get();
    if (!drag || (data.delta.x == 0.0f && data.delta.y == 0.0f))
        return;
    if (!data.dragging) {
        // Measured in a straight line from the press point, not summed over frames: from (100,
        // 100) to (106, 108) is exactly 10 and starts the drag. The frame that starts it sends
        // both OnBeginDrag and OnDrag.
        float moved = (data.position - data.pressPosition).Length();
        if (data.useDragThreshold && moved < DRAG_THRESHOLD)
            return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& x) { x.OnBeginDrag(data); });
        data.dragging = true;
        // A drag taken by another object than the press cancels the click.
        if (data.pointerPress.Get() != drag) {
            // The pressed object gets its pointer-up now, and the handle is cleared so Release
            // does not send a second one. When press and drag are the same object, the click stays
            // possible.
            Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                       [&](IPointerUpHandler& x) { x.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress.Reset();
        }
    }
    Execute<IDragHandler>(drag, [&](IDragHandler& x) { x.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, engine::Object* target) {
    engine::Object* pressed = data.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& x) { x.OnPointerUp(data); });
    // The click needs the release to lead to the same object as the press. Letting go over a
    // button's label still finds the button; letting go outside it finds another handler or none.
    engine::Object* clickHandler = HandlerObject<IPointerClickHandler>(target);
    if (pressed && pressed == clickHandler && data.eligibleForClick)
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& x) { x.OnPointerClick(data); });
    if (data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& x) { x.OnEndDrag(data); });
    // The mouse's data outlives the release, so the press state is cleared here, after the up,
    // click and end-drag handlers have read it.
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerDrag.Reset();
    data.dragging = false;
    data.eligibleForClick = false;
}

}  // namespace cueplay::ui
