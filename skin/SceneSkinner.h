#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace cueplay::skin {

struct UITextures;

// What every scene's skin does: walk screen objects and recolour or re-image each by its tag
// (UISkin's tag constants). A colour tag colours the object's text label if it has one, else its
// image; an image tag gives the object's image the skin's picture. Objects are skinned visible or
// hidden, so a panel shown later already wears the skin.
class SceneSkinner : public engine::Component {
  public:
    // Skins one object by its tag, with the live skin.
    static void SkinObject(engine::Object& object);
    // Skins the object and all of its descendants at any depth.
    static void SkinTree(engine::Object& object);
    // Shows a skin picture on a scene's image slot. A picture the skin does not have leaves the
    // design's look in place; one it has is shown as drawn (white tint, the image's own alpha kept)
    // and sliced by its edges when it has any.
    static void ShowSprite(ui::Image* image, const std::shared_ptr<render::Sprite>& sprite);

  protected:
    // Every object of the scene this skinner belongs to, roots and all their descendants.
    void SetSkin();
    void SetSkin(engine::Object* object);
    // Keeps the image's width and sets its height from the sprite's aspect, then shows the sprite.
    static void SetSpritePreserveAspect(ui::Image* image, const std::shared_ptr<render::Sprite>& sprite);
};

}  // namespace cueplay::skin
