#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/FocusTarget.h"

namespace cueplay::engine {
class Component;
class Object;
}  // namespace cueplay::engine

namespace cueplay::render {
class Renderer;
}

namespace cueplay::ui {

class UISystem;

// The keyboard focus of one UI: which target the keys act on, and the ring that shows it. Tab and
// Shift+Tab go through the targets a press could reach now, in drawing order (so an open menu,
// whose backdrop covers the screen, keeps the focus inside it); the focused target takes Enter,
// Space and the arrows first; arrows it does not use move the focus within its group. Escape that
// no target uses goes to the escape handlers, newest first.
//
// The ring shows once a key moved or used the focus and hides at the next press of the pointer,
// which also drops the focus: a learner using a mouse sees no ring.
class KeyboardFocus {
  public:
    // Ring thickness and the gap around the target, in canvas units.
    static constexpr float RING_WIDTH = 3.0f;
    static constexpr float RING_GAP = 2.0f;

    // One frame's keys (from the input snapshot), after the pointer events. `fieldEditing`: an
    // input field had the text entry when the frame's keys arrived; it keeps them but Tab and
    // Escape.
    void Process(UISystem& system, bool fieldEditing);

    IFocusTarget* Focused() const;
    // Gives the focus to `target` (or takes it away with null) and shows the ring.
    void SetFocus(IFocusTarget* target);
    void ClearFocus();
    // Gives the focus to `target` only while the learner works by keyboard (the ring shows):
    // what a control that appears for the next step (a toast's Next) offers.
    void OfferFocus(IFocusTarget* target);
    // Gives the focus to the first target inside `scope` (a menu just opened from the keyboard).
    void FocusFirstIn(const engine::Object* scope);
    bool IsRingShown() const;
    // Where the ring is drawn (screen pixels, origin bottom-left), if it shows.
    std::optional<engine::Rect> RingRect() const;
    void SetRingColors(engine::Color outer, engine::Color inner);
    void Draw(render::Renderer& renderer) const;

    // Every target that takes the focus and can be reached now, in Tab order.
    static std::vector<IFocusTarget*> Targets(UISystem& system);
    // Whether a press at screen point `p` lands on `o` (on it, inside it, or on what holds it) and
    // nothing drawn over it.
    static bool Reaches(const engine::Object& o, engine::Vec2 p);

    // Escape goes to `handler` while `owner` is active (newest handler first, until one returns
    // true). Returns an id for RemoveEscapeHandler.
    int AddEscapeHandler(const engine::Component* owner, std::function<bool()> handler);
    void RemoveEscapeHandler(int id);

  private:
    void DropIfGone();
    void Move(UISystem& system, int direction);
    void MoveInGroup(UISystem& system, engine::Key arrow);
    bool Escape();

    engine::Handle<engine::Component> _focused;
    // The last object that had the focus: Tab goes on from its place in the tree once it has gone.
    engine::Handle<engine::Object> _resumeAfter;
    bool _ringShown = false;
    engine::Color _outer = engine::Color::Rgba8(0xff, 0xb0, 0x00);
    engine::Color _inner = engine::Color::Rgba8(0x10, 0x18, 0x20);
    struct EscapeHandler {
        int id;
        engine::Handle<engine::Component> owner;
        std::function<bool()> handler;
    };
    std::vector<EscapeHandler> _escapeHandlers;
    int _nextHandlerId = 1;
};

}  // namespace cueplay::ui
