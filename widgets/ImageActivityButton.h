#pragma once

#include <memory>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "widgets/ActivityButton.h"

namespace cueplay::widgets {

// A picture option, highlighted either by tinting or by showing a separate highlight picture.
class ImageActivityButton : public ActivityButton {
  public:
    using SpritePtr = std::shared_ptr<render::Sprite>;

    void SetElements(ui::Image* image, ui::Image* highlightImage);
    ui::Image* Image() const { return _image.Get(); }
    ui::Image* HighlightImage() const { return _highlightImage.Get(); }
    bool UsesTintHighlight() const { return _useTintHighlight; }

    // Placed at `pos`: XML coordinates of its top-left corner (`cornerPos`) or centre, or with
    // `xmlPos` false the top-left corner in UI coordinates.
    void Init(SpritePtr sprite, engine::Vec2 pos, bool draggable, PositionCallback onClick,
              bool useTintHighlight, SpritePtr highlight, bool xmlPos, bool cornerPos);
    void Init(SpritePtr sprite, bool draggable, PositionCallback onStopDrag, PositionCallback onStartDrag);
    void Init(SpritePtr sprite, bool draggable, PositionCallback onClick, PositionCallback onStartDrag,
              Callback onHoverStart, Callback onHoverEnd, float size);
    void Init(SpritePtr sprite, PositionCallback onClick);
    void SetHighlightTint(engine::Color color);

    using ActivityButton::OnPointerEnter;
    using ActivityButton::OnPointerExit;
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void ShowHighlight() override;
    void HideHighlight() override;
    void ShowAnswer(bool wasCorrect) override;
    // A picture has no label: it is called by its picture's file name ("element_10um.png" reads
    // "element 10um").
    std::string AccessibleName() const override;

  private:
    void SetSize(engine::Vec2 size);
    static engine::Vec2 SizeOf(const SpritePtr& sprite);
    bool HighlightHasPicture() const;
    // The element hover tints: the highlight picture when it has one, else the picture.
    ui::Image* HoverTarget() const;

    engine::Handle<ui::Image> _image;
    engine::Handle<ui::Image> _highlightImage;
    engine::Color _startColor = engine::Color::Clear();
    bool _useTintHighlight = false;
    bool _highlighted = false;
};

}  // namespace cueplay::widgets
