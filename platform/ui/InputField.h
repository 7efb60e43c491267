#pragma once

#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/render/Keyboard.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::ui {

class Text;
class Image;

// A one-line text entry. A press on it starts editing (the platform's text entry is switched on);
// typed text goes in at the caret; Enter or a press elsewhere ends editing. The text label shows
// the text literally (tags are not interpreted), or one mask character per character for a
// password; the placeholder shows while the text is empty.
class InputField : public Selectable {
  public:
    enum class ContentType { Standard, Password };

    UIEvent<const std::string&> OnValueChanged;
    UIEvent<const std::string&> OnEndEdit;
    // Enter was pressed in the field (after OnEndEdit): a form may take it as its main button.
    UIEvent<const std::string&> OnSubmit;

    const std::string& GetText() const { return _text; }
    // Replaces the text (clipped to the character limit); raises OnValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);
    char MaskCharacter() const { return _maskCharacter; }
    void SetMaskCharacter(char c);
    // Most characters (code points) the text may have; 0 for no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    Text* TextComponent() const;
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    // What the label shows.
    std::string DisplayText() const;
    bool IsFocused() const { return _focused; }
    // Caret position in characters from the start.
    int CaretPosition() const { return _caret; }

    // Starts editing, as a press on the field does.
    void Focus();
    // The UI calls these.
    void LoseFocus();
    void HandleKeys(const std::vector<render::KeyEvent>& keys);

    void OnPointerDown(const PointerEventData& data) override;

  protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateFrame() override;

  private:
    void Refresh();
    void Changed(bool notify);
    size_t ByteOffset(int character) const;
    int Length() const;

    std::string _text;
    ContentType _contentType = ContentType::Standard;
    char _maskCharacter = '*';
    int _characterLimit = 0;
    engine::Handle<Text> _textComponent;
    engine::Handle<Graphic> _placeholder;
    engine::Handle<Image> _caretImage;
    bool _focused = false;
    int _caret = 0;
};

}  // namespace cueplay::ui
