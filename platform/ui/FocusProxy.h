#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/FocusTarget.h"

namespace cueplay::ui {

// A keyboard stop for something the pointer acts on without a widget of its own: a region of a
// picture, a place to press and hold. The ring goes around its object's rectangle; what it does,
// and when it can be reached, are callbacks of whoever placed it. It takes no pointer input.
class FocusProxy : public engine::Component, public IFocusTarget {
  public:
    struct Actions {
        // Enter or Space (not the repeats while the key is held).
        std::function<void()> activate;
        // The focus came (true) or went (false).
        std::function<void(bool)> focus;
        // Whether a press where it stands would reach it; none: always.
        std::function<bool()> reachable;
        // Whether it takes the focus now; none: whenever it is active.
        std::function<bool()> canFocus;
    };

    void SetActions(Actions actions) { _actions = std::move(actions); }
    void SetName(std::string name) { _name = std::move(name); }
    void SetGroup(const void* group) { _group = group; }

    bool CanTakeFocus() const override { return !_actions.canFocus || _actions.canFocus(); }
    engine::Object* FocusObject() const override { return GetObject(); }
    bool IsReachable() const override { return !_actions.reachable || _actions.reachable(); }
    bool OnFocusKey(const engine::KeyPress& key) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    const void* FocusGroup() const override { return _group; }
    std::string AccessibleName() const override { return _name; }

  private:
    Actions _actions;
    std::string _name;
    const void* _group = nullptr;
};

}  // namespace cueplay::ui
