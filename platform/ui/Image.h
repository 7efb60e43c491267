#pragma once

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace cueplay::ui {

// A picture in a rectangle: a sprite (a region of a texture), a whole texture, or a flat colour
// when neither is set. The texture's pixels may change every frame (video); the renderer uploads
// them again whenever the texture's revision moves.
class Image : public Graphic {
  public:
    // Sliced draws the sprite in nine parts by its border (a button or panel picture of any size
    // with corners that keep their shape); a sprite without a border is drawn as Simple.
    enum class Type { Simple, Filled, Sliced };
    // Where a radial fill starts.
    enum class Origin { Bottom, Right, Top, Left };

    const std::shared_ptr<render::Sprite>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<render::Sprite> sprite) { _sprite = std::move(sprite); }
    // A whole texture; a sprite, when set, wins.
    const std::shared_ptr<render::Texture>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<render::Texture> texture) { _texture = std::move(texture); }

    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    // Radial fill, 0 (nothing) to 1 (whole), sweeping 360 degrees from the origin.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    Origin FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(Origin origin) { _fillOrigin = origin; }
    bool IsFillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    // Shrinks the picture inside the rectangle to keep the sprite's aspect, centred.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    // Sets the rectangle to the picture's size in pixels (one pixel, one canvas unit).
    void SetNativeSize();

    void Draw(DrawContext& context) override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;

  private:
    void AddSliced(std::vector<render::Vertex>& vertices, std::vector<int>& indices, engine::Rect local,
                   engine::Rect region, engine::Vec2 textureSize, engine::Color color,
                   const DrawContext& context) const;
    // Source region in texture pixels (origin top-left) and the texture, or null for flat colour.
    const render::Texture* Source(engine::Rect& region) const;

    std::shared_ptr<render::Sprite> _sprite;
    std::shared_ptr<render::Texture> _texture;
    Type _type = Type::Simple;
    float _fillAmount = 1.0f;
    Origin _fillOrigin = Origin::Bottom;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace cueplay::ui
