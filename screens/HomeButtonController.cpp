/*
 * Keeps the newest home button in a slot held as a service of the world, where CurrentHomeButton
 * finds it without a reference to the scene. The click handler is added on the first frame, after
 * the base button's own set-up.
 */
#include "screens/HomeButtonController.h"

#include "core/AppController.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace cueplay::screens {

namespace {
struct HomeButtonSlot {
    engine::Handle<HomeButtonController> current;
};
}  // namespace

HomeButtonController* HomeButtonController::CurrentHomeButton() {
    engine::World* world = engine::World::Current();
    return world ? world->Service<HomeButtonSlot>().current.Get() : nullptr;
}

void HomeButtonController::OnCreated() {
    ui::Button::OnCreated();
    // A later button overwrites the slot: with two created in one world, the second is current.
    GetWorld().Service<HomeButtonSlot>().current = this;
}

void HomeButtonController::OnFirstFrame() {
    ui::Button::OnFirstFrame();
    engine::Handle<HomeButtonController> self(this);
    OnClick.Subscribe([self] {
        // A long operation holds the lock so that the learner is not taken away from it half done.
        if (self && !core::AppController::Instance().IsLocked())
            self->GetWorld().Scenes().LoadSceneAsync(0);
    });
}

void HomeButtonController::SetVisibility(bool isVisible) {
    // Looked up on first use and then kept; without an animator the request has no effect.
    if (!_animator)
        _animator = GetObject()->GetComponent<ui::Animator>();
    if (_animator)
        _animator->SetBool("isVisible", isVisible);
}

}  // namespace cueplay::screens
