#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace cueplay::playback {

// One row of the per-question result list of the score screen: a tick or a cross and the text.
class ActivityFeedbackRow : public engine::Component {
  public:
    void SetElements(engine::Object* check, engine::Object* xmark, ui::Text* text);
    void Init(const std::string& text);
    void SetWasCorrect(bool wasCorrect);

  private:
    engine::Handle<engine::Object> _check;
    engine::Handle<engine::Object> _xmark;
    engine::Handle<ui::Text> _text;
};

}  // namespace cueplay::playback
