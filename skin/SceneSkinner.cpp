/*
 * Walks object trees and gives each tagged object its colour or picture from the live skin.
 * SetSkin covers a whole scene by running SkinTree from every root, and SkinTree calls SkinObject
 * on each node before its children. All sprite changes end in ShowSprite, which leaves an image
 * untouched when there is no sprite.
 */
#include "skin/SceneSkinner.h"

#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"
#include "skin/base/UISkin.h"

namespace cueplay::skin {

void SceneSkinner::ShowSprite(ui::Image* image, const std::shared_ptr<render::Sprite>& sprite) {
    if (!image || !sprite)
        return;
    image->SetSprite(sprite);
    image->SetType(sprite->border.IsZero() ? ui::Image::Type::Simple : ui::Image::Type::Sliced);
    engine::Color shown = engine::Color::White();
    shown.a = image->Alpha();
    image->SetColor(shown);
}

void SceneSkinner::SkinObject(engine::Object& object) {
    const std::string& tag = object.Tag();
    if (tag.empty())
        return;
    const UITextures& skin = UISkin::Skin();
    // Colour tags are looked up first, so a tag known as both would only colour the object.
    if (const engine::Color* color = UISkin::ColorForTag(skin, tag)) {
        if (auto* label = object.GetComponent<ui::Text>())
            label->SetColor(*color);
        else if (auto* image = object.GetComponent<ui::Image>())
            image->SetColor(*color);
    } else if (const UITextures::SpritePtr* sprite = UISkin::SpriteForTag(skin, tag)) {
        ShowSprite(object.GetComponent<ui::Image>(), *sprite);
    }
}

void SceneSkinner::SkinTree(engine::Object& object) {
    SkinObject(object);
    for (engine::Object* child : object.Children())
        SkinTree(*child);
}

void SceneSkinner::SetSkin() {
    // Climbs to the topmost ancestor to find the scene; without a scene, only that ancestor's tree
    // is skinned.
    engine::Object* own = GetObject();
    while (own->Parent())
        own = own->Parent();
    if (engine::Scene* scene = own->GetScene()) {
        for (engine::Object* root : scene->Roots())
            SkinTree(*root);
    } else {
        SkinTree(*own);
    }
}

void SceneSkinner::SetSkin(engine::Object* object) {
    if (object)
        SkinTree(*object);
}

void SceneSkinner::SetSpritePreserveAspect(ui::Image* image, const std::shared_ptr<render::Sprite>& sprite) {
    // The width check also guards the division below.
    if (!image || !sprite || sprite->rect.width <= 0)
        return;
    engine::RectTransform& rect = image->GetObject()->Rect();
    float width = rect.SizeDelta().x;
    // A 400 by 100 sprite in a slot 200 wide makes it 50 high.
    rect.SetSizeDelta({width, width * sprite->rect.height / sprite->rect.width});
    ShowSprite(image, sprite);
}

}  // namespace cueplay::skin
