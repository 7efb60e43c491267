#pragma once

#include "platform/engine/Event.h"

namespace cueplay::ui {

// A widget's observer list. Listeners are added by code at run time and belong to the object they
// were added on: a clone of a template starts with none (a copied listener would still act on the
// template).
template <class... Args>
class UIEvent : public engine::Event<Args...> {
  public:
    UIEvent() = default;
    UIEvent(const UIEvent&) : engine::Event<Args...>() {}
    UIEvent& operator=(const UIEvent&) { return *this; }
};

}  // namespace cueplay::ui
