/*
 * Shows the states of a text option through its label, shadow and background. A fixed option
 * changes its background colour on hover, selection and answer; a draggable one rests with
 * background and shadow hidden, shows the shadow on hover and both while carried. SetElements
 * comes first, then Init, which stores the background's colour in _startColor. That colour and
 * _highlighted decide what the option returns to when the pointer leaves.
 */
#include "widgets/TextActivityButton.h"

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"
#include "skin/base/UISkin.h"
#include "widgets/UIUtils.h"

namespace cueplay::widgets {
namespace {

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

}  // namespace

void TextActivityButton::SetElements(ui::Text* text, ui::Text* textShadow, ui::Image* bgImage) {
    _text = text;
    _textShadow = textShadow;
    _bgImage = bgImage;
}

void TextActivityButton::SetText(const std::string& text, bool draggable) {
    std::string trimmed = Trim(text);
    if (_text)
        _text->SetText(trimmed);
    if (_textShadow)
        _textShadow->SetText(trimmed);
    // Whatever colour the image has now becomes the resting colour, so Init has to be called
    // before a highlight or an answer has painted it.
    if (_bgImage)
        _startColor = _bgImage->GetColor();
    if (draggable) {
        if (_bgImage)
            _bgImage->SetEnabled(false);
        SetShadow(engine::Color::Clear());
    }
}

void TextActivityButton::Init(const std::string& text, bool draggable, PositionCallback onDragEnd) {
    SetText(text, draggable);
    ActivityButton::Init(draggable, std::move(onDragEnd));
}

void TextActivityButton::Init(const std::string& text, bool draggable, PositionCallback onDragStart,
                              PositionCallback onDragEnd) {
    SetText(text, draggable);
    // The base class takes the end callback first, the reverse of this overload's order.
    ActivityButton::Init(draggable, std::move(onDragEnd), std::move(onDragStart));
}

void TextActivityButton::Resize(int numOptions) {
    auto* element = GetObject()->GetComponentInChildren<ui::LayoutElement>(true);
    if (!element)
        return;
    // For example 3 options get 200, 6 get 120 and 7 get 80.
    element->preferredHeight =
        numOptions <= 3 ? LARGE_HEIGHT : (numOptions <= 6 ? DEFAULT_HEIGHT : SMALL_HEIGHT);
}

// Gives the labels of a group one font size, measured in the last usable label, so the result
// suits the others as far as their boxes are alike. Null buttons and buttons without a label are
// skipped; if none is left, nothing changes.
void TextActivityButton::AutoSizeText(const std::vector<TextActivityButton*>& buttons) {
    std::vector<std::string> texts;
    ui::Text* last = nullptr;
    for (TextActivityButton* button : buttons) {
        if (!button || !button->_text)
            continue;
        texts.push_back(button->_text->GetText());
        // Settles the button's layout, so the label is measured at its real size.
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*button->GetObject());
        last = button->_text.Get();
    }
    if (!last)
        return;
    float size = UIUtils::FindCommonTextAutosize(*last, texts);
    for (TextActivityButton* button : buttons) {
        if (button && button->_text) {
            // Automatic sizing goes off first, or it could replace the common size; the shadow
            // gets the same size to stay in line with its label.
            button->_text->SetAutoSizing(false);
            button->_text->SetFontSize(size);
            if (button->_textShadow) {
                button->_textShadow->SetAutoSizing(false);
                button->_textShadow->SetFontSize(size);
            }
        }
    }
}

void TextActivityButton::SetBackground(engine::Color color) {
    if (_bgImage)
        _bgImage->SetColor(color);
}

void TextActivityButton::SetShadow(engine::Color color) {
    if (_textShadow)
        _textShadow->SetColor(color);
}

void TextActivityButton::OnPointerEnter() {
    if (IsDraggable())
        SetShadow(engine::Color::Black());
    else
        SetBackground(skin::UISkin::Skin().ButtonHover);
}

// A selected option returns to the selection colour, not the resting one, so passing over it does
// not lose the highlight.
void TextActivityButton::OnPointerExit() {
    if (IsDraggable())
        SetShadow(engine::Color::Clear());
    else
        SetBackground(_highlighted ? skin::UISkin::Skin().ButtonSelected : _startColor);
}

// Disabling changes nothing visible, so an answer colour already painted stays.
void TextActivityButton::ShowDisabled() {}

// Resets the label colour that ShowAnswer may have changed; the background is left to
// HideHighlight.
void TextActivityButton::ShowEnabled() {
    if (_text)
        _text->SetColor(skin::UISkin::Skin().MainColor);
}

void TextActivityButton::OnStartDrag() {
    if (_bgImage)
        _bgImage->SetEnabled(true);
    SetShadow(engine::Color::Black());
}

// Returns to the resting look SetText gives a draggable option.
void TextActivityButton::OnStopDrag() {
    if (_bgImage)
        _bgImage->SetEnabled(false);
    SetShadow(engine::Color::Clear());
}

void TextActivityButton::ShowHighlight() {
    SetBackground(skin::UISkin::Skin().ButtonSelected);
    _highlighted = true;
}

// Paints the resting colour even with the pointer still over the option; the hover colour comes
// back on the next OnPointerEnter.
void TextActivityButton::HideHighlight() {
    SetBackground(_startColor);
    _highlighted = false;
}

void TextActivityButton::ShowAnswer(bool wasCorrect) {
    engine::Color color =
        wasCorrect ? skin::UISkin::Skin().CorrectColor : skin::UISkin::Skin().IncorrectColor;
    if (_text)
        _text->SetColor(skin::UISkin::Skin().AnswerLabelColor.value_or(color));
    SetBackground(color);
}

}  // namespace cueplay::widgets
