#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cueplay::playback {

class ActivityUI;
class IActivitySelectionHandler;

// One entry of the activity-selection list: "3. Filter", jumping to that activity when chosen. The
// controller is a screen component implementing IActivitySelectionHandler.
class ActivitySelectionButton : public engine::Component {
  public:
    void SetElements(ui::Image* moduleIcon, ui::Text* activityName);
    void InitButton(IActivitySelectionHandler* controller, ActivityUI* activityUI, int activityInd,
                    const std::string& activityName);
    void OnButtonClick();
    int ActivityIndex() const { return _activityInd; }

  protected:
    void OnCreated() override;

  private:
    engine::Handle<ui::Image> _moduleIcon;
    engine::Handle<ui::Text> _activityName;
    engine::Handle<engine::Component> _controller;  // implements IActivitySelectionHandler
    engine::Handle<ActivityUI> _activityUI;
    int _activityInd = 0;
};

}  // namespace cueplay::playback
