/*
 * Edits one line of UTF-8 text stored as bytes, while the caret and the character limit count code
 * points; ByteOffset converts between the two around inserts and erases. Text set from code passes
 * through Clip and Changed, which brings the caret back into range. Typed keys pass through
 * HandleKeys, which edits in place and reports a batch of edits together. Both paths call Refresh
 * before raising OnValueChanged, so listeners find the label and placeholder up to date. Focus and
 * LoseFocus keep _focused in step with the UISystem's focused field, and OnLateFrame draws the
 * blinking caret from that state.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace cueplay::ui {
namespace {

// Bytes of the form 10xxxxxx continue a character. "é" is 0xC3 0xA9: masking gives 0xC0 for the
// first byte, a start, and 0x80 for the second, a continuation.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CountCharacters(const std::string& s) {
    int n = 0;
    for (char c : s) {
        if (!IsContinuation(c))
            ++n;
    }
    return n;
}

// The first `limit` characters of a UTF-8 string.
std::string Clip(std::string s, int limit) {
    if (limit <= 0)
        return s;
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // n counts the characters begun before byte i, so the cut falls on a start byte and never
        // splits a character. "aéb" with limit 2 is cut at byte 3, leaving "aé".
        if (!IsContinuation(s[i]) && n++ == limit) {
            s.resize(i);
            break;
        }
    }
    return s;
}

constexpr double CARET_BLINK_SECONDS = 0.53;

}  // namespace

void InputField::SetText(std::string text) {
    text = Clip(std::move(text), _characterLimit);
    // Compared after clipping: text that differs only beyond the limit raises no event.
    if (text == _text)
        return;
    _text = std::move(text);
    Changed(true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    _text = Clip(std::move(text), _characterLimit);
    Changed(false);
}

void InputField::SetContentType(ContentType type) {
    _contentType = type;
    Refresh();
}

void InputField::SetMaskCharacter(char c) {
    _maskCharacter = c;
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    // Puts the current text through the new limit; OnValueChanged is raised only if that shortened
    // it.
    SetText(_text);
}

Text* InputField::TextComponent() const {
    return _textComponent.Get();
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    if (text)
        text->SetRichText(false);
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    Refresh();
}

int InputField::Length() const {
    return CountCharacters(_text);
}

// Byte index at which a character starts; in "aéb", character 2 starts at byte 3. A position at or
// past the end gives the size, so inserting there appends.
size_t InputField::ByteOffset(int character) const {
    int n = 0;
    for (size_t i = 0; i < _text.size(); ++i) {
        if (!IsContinuation(_text[i]) && n++ == character)
            return i;
    }
    return _text.size();
}

std::string InputField::DisplayText() const {
    if (_contentType == ContentType::Password)
        return std::string(static_cast<size_t>(Length()), _maskCharacter);
    return _text;
}

void InputField::Changed(bool notify) {
    // Shorter text may leave the caret past the end. While editing it otherwise keeps its place;
    // an unfocused field parks it at the end.
    _caret = std::min(_caret, Length());
    if (!_focused)
        _caret = Length();
    Refresh();
    if (notify)
        OnValueChanged.Invoke(_text);
}

void InputField::Refresh() {
    if (Text* t = _textComponent.Get())
        t->SetText(DisplayText());
    if (Graphic* p = _placeholder.Get())
        p->SetEnabled(_text.empty());
}

void InputField::Focus() {
    if (!IsInteractive())
        return;
    _focused = true;
    _caret = Length();
    UISystem::Get().SetFocusedField(this);
}

void InputField::LoseFocus() {
    if (!_focused)
        return;
    // Cleared before anything is called, so a nested LoseFocus, say from an OnEndEdit listener,
    // stops at the guard above and the event is raised once.
    _focused = false;
    if (UISystem* ui = UISystem::Find(); ui && ui->FocusedField() == this)
        ui->SetFocusedField(nullptr);
    if (Image* caret = _caretImage.Get())
        caret->SetEnabled(false);
    OnEndEdit.Invoke(_text);
}

void InputField::HandleKeys(const std::vector<render::KeyEvent>& keys) {
    if (!_focused || !IsInteractive())
        return;
    // Edits in one batch share one OnValueChanged; caret movement alone raises none.
    bool changed = false;
    for (const render::KeyEvent& k : keys) {
        switch (k.key) {
            case render::EditKey::None: {
                std::string typed;
                for (char c : k.text) {
                    // One line: control characters (pasted newlines, tabs) are left out.
                    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                        typed += c;
                }
                if (_characterLimit > 0)
                    typed = Clip(typed, _characterLimit - Length());
                if (typed.empty())
                    break;
                // The offset must be taken while _caret is still the old position. The caret then
                // advances by characters, not bytes: "é" adds two bytes but moves it by one.
                _text.insert(ByteOffset(_caret), typed);
                _caret += CountCharacters(typed);
                changed = true;
                break;
            }
            case render::EditKey::Backspace:
                if (_caret > 0) {
                    // Erases every byte of the character before the caret. In "aé" with the caret
                    // at 2, from is 1 and the end is 3, so both bytes of "é" go.
                    size_t from = ByteOffset(_caret - 1);
                    _text.erase(from, ByteOffset(_caret) - from);
                    --_caret;
                    changed = true;
                }
                break;
            case render::EditKey::Delete:
                if (_caret < Length()) {
                    size_t from = ByteOffset(_caret);
                    _text.erase(from, ByteOffset(_caret + 1) - from);
                    changed = true;
                }
                break;
            case render::EditKey::Left:
                _caret = std::max(0, _caret - 1);
                break;
            case render::EditKey::Right:
                _caret = std::min(Length(), _caret + 1);
                break;
            case render::EditKey::Home:
                _caret = 0;
                break;
            case render::EditKey::End:
                _caret = Length();
                break;
            case render::EditKey::Submit:
            case render::EditKey::Tab:
                // Pending edits are reported before editing ends. For "a", "b", Enter in one
                // batch, listeners get OnValueChanged with "ab", then OnEndEdit, then OnSubmit;
                // keys after Enter or Tab in the batch are dropped.
                if (changed) {
                    Refresh();
                    OnValueChanged.Invoke(_text);
                    changed = false;
                }
                LoseFocus();
                if (k.key == render::EditKey::Submit)
                    OnSubmit.Invoke(_text);
                return;
        }
    }
    if (changed) {
        Refresh();
        OnValueChanged.Invoke(_text);
    }
}

void InputField::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // A press while already editing leaves the caret where it is, since Focus would send it to the
    // end.
    if (IsInteractive() && !_focused)
        Focus();
}

void InputField::OnCreated() {
    Selectable::OnCreated();
    _caret = Length();
}

void InputField::OnEnabled() {
    Selectable::OnEnabled();
    Refresh();
}

void InputField::OnDisabled() {
    // Disabling the field in mid-edit ends the edit, so OnEndEdit is still raised.
    LoseFocus();
    Selectable::OnDisabled();
}

void InputField::OnLateFrame() {
    Text* text = _textComponent.Get();
    if (!_focused || !text) {
        if (Image* caret = _caretImage.Get())
            caret->SetEnabled(false);
        return;
    }
    Image* caret = _caretImage.Get();
    // Made on first need as a child of the label, then kept and only switched on and off. It takes
    // no raycasts, so it can't catch presses meant for the field.
    if (!caret) {
        engine::Object* o = GetWorld().CreateObject("Caret", text->GetObject());
        caret = o->AddComponent<Image>();
        caret->SetRaycastTarget(false);
        _caretImage = caret;
    }
    caret->SetColor(text->GetColor());
    // The offset must index the string the label shows. The mask has one byte per character, so
    // the caret serves as it is: for the password "é1" with the caret at 1, ByteOffset would give
    // 2, but the place in "**" is 1.
    size_t offset = _contentType == ContentType::Password ? static_cast<size_t>(_caret) : ByteOffset(_caret);
    engine::Rect r = text->CaretRect(offset);
    auto& rect = caret->GetObject()->Rect();
    engine::Vec2 pivot = text->GetObject()->Rect().Pivot();
    // With both anchors on the label's pivot, the position is measured from that pivot; the
    // caret's own pivot at bottom centre makes it grow upwards from there.
    rect.SetAnchors(pivot, pivot);
    rect.SetPivot({0.5f, 0.0f});
    rect.SetAnchoredPosition({r.x, r.y});
    rect.SetSizeDelta({2.0f, r.height});
    // A full cycle is 1.06 seconds, lit for the first half: at 1.30 the remainder is 0.24 and the
    // caret shows, at 0.80 it is hidden.
    bool on = std::fmod(engine::Time::UnscaledTime(), 2 * CARET_BLINK_SECONDS) < CARET_BLINK_SECONDS;
    caret->SetEnabled(on);
}

}  // namespace cueplay::ui
