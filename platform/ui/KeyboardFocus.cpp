/*
 * Moves the keyboard focus by walking the canvases' object trees afresh for each move, so there is
 * no list of targets to keep up to date. In Process a pointer press drops the focus first, then a
 * target that can no longer keep it is let go, and then the keys are handled in order: the focused
 * target is asked first, and an unused key may become a Tab move, an arrow move within a group or
 * an Escape. _resumeAfter outlives the focus, so Tab can go on from the same place, and Draw
 * paints the ring from the same state.
 */
#include "platform/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace cueplay::ui {

namespace {

IFocusTarget* TargetOf(engine::Component* c) {
    return dynamic_cast<IFocusTarget*>(c);
}

// Null for a target that is not a component; Takes then refuses it.
engine::Component* ComponentOf(IFocusTarget* t) {
    return dynamic_cast<engine::Component*>(t);
}

bool Takes(IFocusTarget* t) {
    engine::Component* c = ComponentOf(t);
    return c && c->IsActiveAndEnabled() && !c->IsPendingDestroy() && t->CanTakeFocus();
}

// The targets in drawing order, each with the running number of the object that carries it (so
// a place in the tree can be found again for an object that is no target now).
struct Walk {
    std::vector<IFocusTarget*> targets;
    // Parallel to targets and never decreasing, because objects are numbered as they are visited;
    // Move's binary searches depend on that. Two targets on one object share a number.
    std::vector<size_t> order;
    // The maximum value means the object was not met on the walk.
    size_t resumeAt = std::numeric_limits<size_t>::max();
    size_t count = 0;
};

void Visit(engine::Object& o, const engine::Object* resume, Walk& walk) {
    // An inactive object hides its whole subtree, and nothing in it gets a number.
    if (!o.IsActiveSelf() || o.IsPendingDestroy())
        return;
    // Numbered before the children and whether or not it carries a target, so an object that has
    // stopped being a target still has a place between the others.
    size_t here = walk.count++;
    if (&o == resume)
        walk.resumeAt = here;
    for (auto& c : o.Components()) {
        IFocusTarget* t = TargetOf(c.get());
        if (t && Takes(t) && t->IsReachable()) {
            walk.targets.push_back(t);
            walk.order.push_back(here);
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Visit(*o.GetChild(i), resume, walk);
}

Walk WalkTargets(UISystem& system, const engine::Object* resume) {
    Walk walk;
    for (Canvas* canvas : system.Canvases())
        Visit(*canvas->GetObject(), resume, walk);
    return walk;
}

engine::Vec2 CentreOf(IFocusTarget* t) {
    std::optional<engine::Rect> r = t->FocusScreenRect();
    return r ? r->Center() : engine::Vec2{0, 0};
}

bool IsArrow(engine::Key k) {
    return k == engine::Key::Up || k == engine::Key::Down || k == engine::Key::Left ||
           k == engine::Key::Right;
}

}  // namespace

IFocusTarget* KeyboardFocus::Focused() const {
    return TargetOf(_focused.Get());
}

void KeyboardFocus::SetFocus(IFocusTarget* target) {
    IFocusTarget* previous = Focused();
    if (previous != target) {
        // Emptied before the callback, so code run by OnFocusLost sees no focus rather than the
        // old target.
        _focused.Reset();
        if (previous)
            previous->OnFocusLost();
        if (target) {
            _focused = ComponentOf(target);
            _resumeAfter = target->FocusObject();
            target->OnFocusGained();
        }
    }
    // Set even when the target already had the focus, so asking again brings back a hidden ring.
    _ringShown = target != nullptr;
}

// Leaves _resumeAfter alone, so the next Tab after a pointer press can go on from the last focused
// object.
void KeyboardFocus::ClearFocus() {
    IFocusTarget* previous = Focused();
    _focused.Reset();
    _ringShown = false;
    if (previous)
        previous->OnFocusLost();
}

void KeyboardFocus::OfferFocus(IFocusTarget* target) {
    if (_ringShown && target && Takes(target))
        SetFocus(target);
}

void KeyboardFocus::FocusFirstIn(const engine::Object* scope) {
    UISystem* system = UISystem::Find();
    if (!system || !scope)
        return;
    for (IFocusTarget* t : Targets(*system)) {
        const engine::Object* o = t->FocusObject();
        // The scope object itself counts as inside. If no target matches, the focus stays as it
        // was.
        if (o == scope || (o && o->IsDescendantOf(scope))) {
            SetFocus(t);
            return;
        }
    }
}

bool KeyboardFocus::IsRingShown() const {
    return _ringShown && Focused() != nullptr;
}

std::optional<engine::Rect> KeyboardFocus::RingRect() const {
    IFocusTarget* t = Focused();
    if (!_ringShown || !t)
        return std::nullopt;
    return t->FocusScreenRect();
}

void KeyboardFocus::SetRingColors(engine::Color outer, engine::Color inner) {
    _outer = outer;
    _inner = inner;
}

void KeyboardFocus::DropIfGone() {
    IFocusTarget* t = Focused();
    if (!t && _focused.IsAlive())
        _focused.Reset();
    if (!t)
        return;
    // A target that says it holds the focus keeps it even while covered, but not once it is
    // disabled or being destroyed.
    if (Takes(t) && (t->HoldsFocus() || t->IsReachable()))
        return;
    // Disabled, hidden or covered: the focus goes, and Tab goes on from its place.
    _focused.Reset();
    t->OnFocusLost();
}

void KeyboardFocus::Process(UISystem& system, bool fieldEditing) {
    const engine::InputSnapshot& input = engine::Input::Snapshot();
    bool pointerPressed = input.primaryPressed;
    for (const engine::Touch& touch : input.touches)
        pointerPressed = pointerPressed || touch.phase == engine::TouchPhase::Began;
    if (pointerPressed && (_ringShown || _focused))
        ClearFocus();
    DropIfGone();
    for (const engine::KeyPress& key : input.keysPressed) {
        // While a field is being edited, Tab and Escape get through but are not offered to the
        // focused target; they go straight to moving or escaping.
        if (fieldEditing && key.key != engine::Key::Tab && key.key != engine::Key::Escape)
            continue;
        // Read again for each key, since an earlier key in the same frame may have moved or
        // dropped the focus.
        IFocusTarget* target = Focused();
        if (target && !fieldEditing && target->OnFocusKey(key)) {
            _ringShown = true;
            // The key may have disabled or hidden its own target, for example by closing a menu.
            DropIfGone();
            continue;
        }
        if (key.key == engine::Key::Tab) {
            Move(system, key.shift ? -1 : 1);
        } else if (IsArrow(key.key)) {
            if (target && target->FocusGroup())
                MoveInGroup(system, key.key);
        } else if (key.key == engine::Key::Escape && !key.repeat) {
            Escape();
        }
    }
}

void KeyboardFocus::Move(UISystem& system, int direction) {
    IFocusTarget* current = Focused();
    // The place in the tree matters only when nothing has the focus.
    Walk walk = WalkTargets(system, current ? nullptr : _resumeAfter.Get());
    const std::vector<IFocusTarget*>& targets = walk.targets;
    if (targets.empty()) {
        if (current)
            ClearFocus();
        return;
    }
    const int n = static_cast<int>(targets.size());
    // The start when no place is known: the first target going forward, the last going back.
    int next = direction > 0 ? 0 : n - 1;
    auto at = std::find(targets.begin(), targets.end(), current);
    if (current && at != targets.end()) {
        // Adding n keeps the remainder from going negative: from index 0 of 3, going back gives (0
        // - 1 + 3) % 3 = 2.
        next = (static_cast<int>(at - targets.begin()) + direction + n) % n;
    } else if (walk.resumeAt != std::numeric_limits<size_t>::max()) {
        // The focused object has gone (answered, hidden): on from where it was in the tree.
        if (direction > 0) {
            // With order {2, 5, 9} and resumeAt 5, upper_bound gives index 2, the target after the
            // old place; from 9 it reaches the end and wraps to 0.
            auto after = std::upper_bound(walk.order.begin(), walk.order.end(), walk.resumeAt);
            next = after == walk.order.end() ? 0 : static_cast<int>(after - walk.order.begin());
        } else {
            // The same data going back: lower_bound gives index 1, and one less is index 0. From 2
            // it is already at the beginning and wraps to the last target.
            auto before = std::lower_bound(walk.order.begin(), walk.order.end(), walk.resumeAt);
            next = before == walk.order.begin() ? n - 1 : static_cast<int>(before - walk.order.begin()) - 1;
        }
    }
    SetFocus(targets[static_cast<size_t>(next)]);
}

// Needs a focused target with a group; Process checks both before calling. Groups are compared by
// pointer identity.
void KeyboardFocus::MoveInGroup(UISystem& system, engine::Key arrow) {
    IFocusTarget* current = Focused();
    const void* group = current->FocusGroup();
    engine::Vec2 from = CentreOf(current);
    engine::Vec2 dir{0, 0};
    switch (arrow) {
        case engine::Key::Up:
            dir = {0, 1};  // screen space is y up
            break;
        case engine::Key::Down:
            dir = {0, -1};
            break;
        case engine::Key::Left:
            dir = {-1, 0};
            break;
        default:
            dir = {1, 0};
            break;
    }
    IFocusTarget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (IFocusTarget* t : Targets(system)) {
        if (t == current || t->FocusGroup() != group)
            continue;
        engine::Vec2 d = CentreOf(t) - from;
        float along = d.x * dir.x + d.y * dir.y;
        // Only targets more than half a unit ahead count, so neighbours in the same row are not
        // candidates for Up or Down.
        if (along <= 0.5f)
            continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats nearer but off to the side.
        float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = t;
        }
    }
    if (best)
        SetFocus(best);
    else
        _ringShown = true;
}

bool KeyboardFocus::Escape() {
    std::erase_if(_escapeHandlers, [](const EscapeHandler& h) { return !h.owner.IsAlive(); });
    // A handler may add or remove handlers: go through a copy, newest first.
    std::vector<EscapeHandler> handlers = _escapeHandlers;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        engine::Component* owner = it->owner.Get();
        // A handler whose owner is inactive is passed over but stays registered for when the owner
        // is active again.
        if (!owner || !owner->IsActiveAndEnabled())
            continue;
        if (it->handler())
            return true;
    }
    return false;
}

int KeyboardFocus::AddEscapeHandler(const engine::Component* owner, std::function<bool()> handler) {
    int id = _nextHandlerId++;
    // Appending keeps the list oldest first, which Escape relies on when it goes through it
    // backwards. The cast is there because the handle holds a non-const component; Escape only
    // asks it for its state.
    _escapeHandlers.push_back({id, const_cast<engine::Component*>(owner), std::move(handler)});
    return id;
}

void KeyboardFocus::RemoveEscapeHandler(int id) {
    std::erase_if(_escapeHandlers, [id](const EscapeHandler& h) { return h.id == id; });
}

std::vector<IFocusTarget*> KeyboardFocus::Targets(UISystem& system) {
    return WalkTargets(system, nullptr).targets;
}

bool KeyboardFocus::Reaches(const engine::Object& o, engine::Vec2 p) {
    UISystem* system = UISystem::Find();
    if (!system)
        return true;
    Graphic* hit = EventSystem::Raycast(*system, p);
    if (!hit)
        return false;
    const engine::Object* h = hit->GetObject();
    // Any of three relations will do: the hit is the object, is inside it (a button's label), or
    // contains it.
    return h == &o || h->IsDescendantOf(&o) || o.IsDescendantOf(h);
}

void KeyboardFocus::Draw(render::Renderer& renderer) const {
    std::optional<engine::Rect> rect = RingRect();
    IFocusTarget* t = Focused();
    if (!rect || !t)
        return;
    Canvas* canvas = Canvas::Of(t->FocusObject());
    float scale = canvas ? canvas->Mapping().scale.x : 1.0f;
    float width = std::max(2.0f, std::round(RING_WIDTH * scale));
    float gap = std::round(RING_GAP * scale);
    float line = std::max(1.0f, std::round(scale));
    engine::Rect inside{rect->x - gap, rect->y - gap, rect->width + 2 * gap, rect->height + 2 * gap};
    std::vector<render::Vertex> vertices;
    std::vector<int> indices;
    // A frame of `thickness` around `r`: four bars.
    auto frame = [&](const engine::Rect& r, float thickness, engine::Color color) {
        // The two horizontal bars include the corners and the vertical ones span only the height
        // of r, so no pixel is covered twice, which would show with a translucent colour.
        const engine::Rect bars[4] = {
            {r.x - thickness, r.y - thickness, r.width + 2 * thickness, thickness},
            {r.x - thickness, r.y + r.height, r.width + 2 * thickness, thickness},
            {r.x - thickness, r.y, thickness, r.height},
            {r.x + r.width, r.y, thickness, r.height},
        };
        for (const engine::Rect& b : bars) {
            // Indices count from the first of this bar's four corners, because all bars share one
            // vertex list.
            int base = static_cast<int>(vertices.size());
            vertices.push_back({{b.x, b.y}, {0, 1}, color});
            vertices.push_back({{b.x, b.y + b.height}, {0, 0}, color});
            vertices.push_back({{b.x + b.width, b.y + b.height}, {1, 0}, color});
            vertices.push_back({{b.x + b.width, b.y}, {1, 1}, color});
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(base + k);
        }
    };
    // A dark line inside a bright band, and one outside it: the ring reads on light and dark
    // ground alike.
    frame(inside, line, _inner);
    // Each frame starts where the last one ends. At scale 1 the ring reaches 2 + 1 + 3 + 1 = 7
    // pixels beyond the target on each side.
    engine::Rect band{inside.x - line, inside.y - line, inside.width + 2 * line, inside.height + 2 * line};
    frame(band, width, _outer);
    engine::Rect outside{band.x - width, band.y - width, band.width + 2 * width, band.height + 2 * width};
    frame(outside, line, _inner);
    // Drops any clip set by earlier drawing, which could otherwise cut off the ring, since it lies
    // outside its target's rectangle.
    renderer.SetClip(std::nullopt);
    renderer.DrawTriangles(nullptr, vertices, indices);
}

}  // namespace cueplay::ui
