#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

namespace cueplay::screens {

// A push button that goes straight back to the application's first scene (build index 0),
// replacing every loaded scene; the application state is left as it is. Like the back key, it does
// nothing while a long operation holds the navigation lock. It shows and hides through its
// animator's "isVisible" flag.
class HomeButtonController : public ui::Button {
  public:
    // The most recently created home button of the world, or none.
    static HomeButtonController* CurrentHomeButton();
    void SetVisibility(bool isVisible);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;

  private:
    engine::Handle<ui::Animator> _animator;
};

}  // namespace cueplay::screens
