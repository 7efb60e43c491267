#pragma once

#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "widgets/ActivityButton.h"

namespace cueplay::widgets {

// A text option: a label on a background, an optional shadow under the label (shown while a
// draggable one is carried), and a height that depends on how many options the question has.
class TextActivityButton : public ActivityButton {
  public:
    static constexpr int SMALL_HEIGHT = 80;
    static constexpr int DEFAULT_HEIGHT = 120;
    static constexpr int LARGE_HEIGHT = 200;

    void SetElements(ui::Text* text, ui::Text* textShadow, ui::Image* bgImage);
    ui::Text* Label() const { return _text.Get(); }
    ui::Image* Background() const { return _bgImage.Get(); }

    void Init(const std::string& text, bool draggable, PositionCallback onDragEnd);
    void Init(const std::string& text, bool draggable, PositionCallback onDragStart,
              PositionCallback onDragEnd);
    void Resize(int numOptions);
    static void AutoSizeText(const std::vector<TextActivityButton*>& buttons);

    using ActivityButton::OnPointerEnter;
    using ActivityButton::OnPointerExit;
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void ShowDisabled() override;
    void ShowEnabled() override;
    void OnStartDrag() override;
    void OnStopDrag() override;
    void ShowHighlight() override;
    void ShowAnswer(bool wasCorrect) override;
    void HideHighlight() override;

  private:
    void SetText(const std::string& text, bool draggable);
    void SetBackground(engine::Color color);
    void SetShadow(engine::Color color);

    engine::Handle<ui::Text> _text;
    engine::Handle<ui::Text> _textShadow;
    engine::Handle<ui::Image> _bgImage;
    engine::Color _startColor = engine::Color::White();
    bool _highlighted = false;
};

}  // namespace cueplay::widgets
