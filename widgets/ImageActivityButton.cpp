/*
 * Sizes, places and paints a picture option on top of the base button's input handling. The Init
 * overloads set size and sprite, then hand the callbacks to the base. In tint mode, hover,
 * selection and answers are shown by recolouring the picture or its highlight; otherwise selection
 * switches the highlight object on and off. The selected flag and the resting colour let the end
 * of a hover restore the right look.
 */
#include "widgets/ImageActivityButton.h"

#include "platform/engine/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "skin/base/UISkin.h"

namespace cueplay::widgets {

void ImageActivityButton::SetElements(ui::Image* image, ui::Image* highlightImage) {
    _image = image;
    _highlightImage = highlightImage;
}

// Without a sprite the size is a default Vec2, so a missing picture does not stop Init.
engine::Vec2 ImageActivityButton::SizeOf(const SpritePtr& sprite) {
    return sprite ? sprite->rect.Size() : engine::Vec2{};
}

void ImageActivityButton::SetSize(engine::Vec2 size) {
    UseBottomLeftAnchor();
    GetObject()->Rect().SetSizeDelta(size);
}

bool ImageActivityButton::HighlightHasPicture() const {
    return _highlightImage && (_highlightImage->Sprite() || _highlightImage->Texture());
}

ui::Image* ImageActivityButton::HoverTarget() const {
    return HighlightHasPicture() ? _highlightImage.Get() : _image.Get();
}

// The order matters: SetPosition reads the size set here, and the base Init at the end records the
// resulting place as the start position.
void ImageActivityButton::Init(SpritePtr sprite, engine::Vec2 pos, bool draggable, PositionCallback onClick,
                               bool useTintHighlight, SpritePtr highlight, bool xmlPos, bool cornerPos) {
    engine::Vec2 size = SizeOf(sprite);
    SetSize(size);
    _useTintHighlight = useTintHighlight;
    if (xmlPos) {
        if (cornerPos)
            SetPosition(pos);
        else
            SetPositionCenter(pos);
    } else {
        // Moves from the top-left corner to the centre, with y up: UI (100, 400) and a 40 x 20
        // sprite give (120, 390).
        SetUIPos(pos + engine::Vec2{size.x * 0.5f, -size.y * 0.5f});
    }
    if (_image)
        _image->SetSprite(sprite);
    if (_highlightImage)
        _highlightImage->SetSprite(highlight);
    // The resting colour comes from the highlight element if a highlight sprite was given,
    // otherwise from the picture.
    if (!highlight)
        _startColor = _image ? _image->GetColor() : engine::Color::Clear();
    else
        _startColor = _highlightImage ? _highlightImage->GetColor() : engine::Color::Clear();
    ActivityButton::Init(draggable, std::move(onClick));
}

void ImageActivityButton::Init(SpritePtr sprite, bool draggable, PositionCallback onStopDrag,
                               PositionCallback onStartDrag) {
    SetSize(SizeOf(sprite));
    if (_image)
        _image->SetSprite(sprite);
    ActivityButton::Init(draggable, std::move(onStopDrag), std::move(onStartDrag));
}

// The button becomes a square of side `size`, whatever the sprite's own dimensions.
void ImageActivityButton::Init(SpritePtr sprite, bool draggable, PositionCallback onClick,
                               PositionCallback onStartDrag, Callback onHoverStart, Callback onHoverEnd,
                               float size) {
    SetSize({size, size});
    if (_image)
        _image->SetSprite(sprite);
    _useTintHighlight = true;
    ActivityButton::Init(draggable, std::move(onClick), std::move(onStartDrag), std::move(onHoverStart),
                         std::move(onHoverEnd));
}

void ImageActivityButton::Init(SpritePtr sprite, PositionCallback onClick) {
    SetSize(SizeOf(sprite));
    if (_image)
        _image->SetSprite(sprite);
    if (_highlightImage)
        _startColor = _highlightImage->GetColor();
    _useTintHighlight = true;
    ActivityButton::Init(false, std::move(onClick));
}

void ImageActivityButton::SetHighlightTint(engine::Color color) {
    if (_highlightImage)
        _highlightImage->SetColor(color);
}

// Tints the same element that HoverTarget() picks, so OnPointerExit can undo it there.
// HighlightHasPicture() has already ruled out a null highlight in the second branch.
void ImageActivityButton::OnPointerEnter() {
    if (!_useTintHighlight)
        return;
    if (!HighlightHasPicture()) {
        if (_image)
            _image->SetColor(skin::UISkin::Skin().ButtonHover);
    } else {
        _highlightImage->SetColor(skin::UISkin::Skin().MainColor);
    }
}

// A selected option goes back to the selected colour, not the resting one, so moving the pointer
// away does not hide the choice. Disable and Enable in the base also come through here.
void ImageActivityButton::OnPointerExit() {
    if (!_useTintHighlight)
        return;
    if (ui::Image* target = HoverTarget())
        target->SetColor(_highlighted ? skin::UISkin::Skin().ButtonSelected : _startColor);
}

// The flag is set in both modes, but the look differs: without tinting the highlight object is
// shown, with tinting the picture itself is coloured.
void ImageActivityButton::ShowHighlight() {
    _highlighted = true;
    if (!_useTintHighlight) {
        if (_highlightImage)
            _highlightImage->GetObject()->SetActive(true);
        return;
    }
    if (_image)
        _image->SetColor(skin::UISkin::Skin().ButtonSelected);
}

void ImageActivityButton::HideHighlight() {
    _highlighted = false;
    if (!_useTintHighlight) {
        if (_highlightImage)
            _highlightImage->GetObject()->SetActive(false);
        return;
    }
    if (_image)
        _image->SetColor(_startColor);
}

// Does nothing outside tint mode. A correct option gets its frame coloured and shown; a wrong one
// also has its picture painted in the selected colour.
void ImageActivityButton::ShowAnswer(bool wasCorrect) {
    if (!_useTintHighlight)
        return;
    // The frame shows the answer: an option's frame is hidden until then, and a colour on a hidden
    // frame reveals nothing.
    if (_highlightImage) {
        _highlightImage->SetColor(wasCorrect ? skin::UISkin::Skin().CorrectColor
                                             : skin::UISkin::Skin().IncorrectColor);
        _highlightImage->GetObject()->SetActive(true);
    }
    if (!wasCorrect && _image)
        _image->SetColor(skin::UISkin::Skin().ButtonSelected);
}

}  // namespace cueplay::widgets
