#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace cueplay::skin {

// A label whose text is always stored trimmed: lesson texts come with the blank lines and indents
// of the XML they were written in.
class TextInstructionsUI final : public engine::Component {
  public:
    void SetLabel(ui::Text* text) { _text = engine::Handle<ui::Text>(text); }
    std::string Text() const { return _text ? _text->GetText() : std::string(); }
    void SetText(const std::string& value);

  private:
    engine::Handle<ui::Text> _text;
};

}  // namespace cueplay::skin
