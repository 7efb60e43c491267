/*
 * Turns a click on a list entry into a jump to its activity and then closes the list. SetElements
 * has to come before InitButton, which writes the icon and label just once.
 */
#include "playback/shell/ActivitySelectionButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playback/shell/ActivityScreenInterfaces.h"
#include "playback/shell/ActivityUI.h"
#include "skin/base/UISkin.h"

namespace cueplay::playback {

void ActivitySelectionButton::OnCreated() {
    // Listeners are not cloned with the list entry's template, so each entry binds its own.
    if (auto* button = GetComponent<ui::Button>())
        button->OnClick.Subscribe([self = engine::Handle<ActivitySelectionButton>(this)] {
            if (self)
                self->OnButtonClick();
        });
}

void ActivitySelectionButton::SetElements(ui::Image* moduleIcon, ui::Text* activityName) {
    _moduleIcon = moduleIcon;
    _activityName = activityName;
}

void ActivitySelectionButton::InitButton(IActivitySelectionHandler* controller, ActivityUI* activityUI,
                                         int activityInd, const std::string& activityName) {
    // The handle stores a component, so the interface is cross-cast here and back on each click; a
    // handler that is no component becomes null, and clicks then only close the list.
    _controller = dynamic_cast<engine::Component*>(controller);
    _activityUI = activityUI;
    _activityInd = activityInd;
    auto& look = skin::UISkin::Skin();
    if (_moduleIcon && look.TestingButton)
        _moduleIcon->SetSprite(look.TestingButton);
    // Only the label counts from one: index 2 reads "3. Filter", while PlayActivity still gets 2.
    if (_activityName)
        _activityName->SetText(std::to_string(activityInd + 1) + ". " + activityName);
}

void ActivitySelectionButton::OnButtonClick() {
    if (auto* controller = dynamic_cast<IActivitySelectionHandler*>(_controller.Get()))
        controller->PlayActivity(_activityInd);
    if (_activityUI)
        _activityUI->CloseActivitySelection();
}

}  // namespace cueplay::playback
