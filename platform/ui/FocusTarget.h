#pragma once

#include <optional>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

// Something the learner can reach with Tab and operate from the keyboard: a widget, an answer
// option, a region of a picture. Implemented by components; the keyboard focus finds them in the
// UI tree and offers them in drawing order, each only while a press at it would reach it.
class IFocusTarget {
  public:
    virtual ~IFocusTarget() = default;

    // Whether it takes the focus now (shown, enabled, answering).
    virtual bool CanTakeFocus() const = 0;
    // The object it belongs to: its place in the tree gives the Tab order.
    virtual engine::Object* FocusObject() const = 0;
    // Whether a press where it is drawn would reach it rather than something over it. By default
    // a press at one of a few points of its rectangle must hit it (see KeyboardFocus::Reaches).
    virtual bool IsReachable() const;
    // Where the focus ring goes (screen pixels, origin bottom-left): by default around the
    // object's rectangle as it is shown.
    virtual std::optional<engine::Rect> FocusScreenRect() const;
    // A key pressed while it has the focus; true when it used the key (Tab and Shift+Tab move the
    // focus unless a target keeps them).
    virtual bool OnFocusKey(const engine::KeyPress& /*key*/) { return false; }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    // Keeps the focus even while it cannot be reached (an item being carried over other things).
    virtual bool HoldsFocus() const { return false; }
    // The arrows move the focus among the reachable targets of one group (the answers of a
    // question, the regions of a picture), nearest first in the arrow's direction; none: no group.
    virtual const void* FocusGroup() const { return nullptr; }
    // What the target is called for someone who cannot see it: its label, or a name given to it.
    virtual std::string AccessibleName() const;
};

}  // namespace cueplay::ui
