#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"
#include "scoring/AttemptData.h"

namespace cueplay::playback {

// One row of the per-question result list of the score screen: a tick, a cross, or the mark of a
// question that was never answered, and the text.
class ActivityFeedbackRow : public engine::Component {
  public:
    // `notAnswered` is optional: without it an unanswered question shows the cross.
    void SetElements(engine::Object* check, engine::Object* xmark, ui::Text* text,
                     engine::Object* notAnswered = nullptr);
    void Init(const std::string& text);
    void SetWasCorrect(bool wasCorrect);
    void SetResult(scoring::QuestionResult result);

  private:
    engine::Handle<engine::Object> _check;
    engine::Handle<engine::Object> _xmark;
    engine::Handle<engine::Object> _notAnswered;
    engine::Handle<ui::Text> _text;
};

}  // namespace cueplay::playback
