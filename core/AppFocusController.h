#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/SingleInstance.h"

namespace cueplay::core {

// Whether the learner is looking at the application, so a running lesson can pause when they
// switch away. Fed by the window's focus reports and, in the web build, by the hosting page calling
// TabBlurred and TabFocused. One live instance that survives scene changes.
class AppFocusController : public engine::SingleInstance<AppFocusController> {
  public:
    bool IsFocused() const { return _isFocused; }

    // The name under which the hosting page addresses the tracker ("AppFocusController.TabBlurred").
    static constexpr const char* PAGE_OBJECT_NAME = "AppFocusController";

    // Entry points for the hosting page (keep these names); also called for the window's reports.
    void TabFocused();
    void TabBlurred();

    // Raised on every report, also one that does not change the state.
    engine::Event<AppFocusController&> OnFocus;
    engine::Event<AppFocusController&> OnBlur;

  protected:
    void OnCreated() override;
    void OnDestroyed() override;

  private:
    bool _isFocused = true;
    int _focusSubscription = 0;
    std::vector<int> _pageReceivers;
};

}  // namespace cueplay::core
