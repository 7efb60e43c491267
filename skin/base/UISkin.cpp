/*
 * Resolves the skin in force and maps tags to its fields. While an instance is live its own skin
 * is handed out, otherwise the UITextures service of the current world. Creation also registers
 * the instance with XMLUtils as the source of text colours, and destruction withdraws it. The tag
 * lookups return pointers into the skin passed in, so a result must not outlive that skin.
 */
#include "skin/base/UISkin.h"

#include "content/schema/XMLUtils.h"

namespace cueplay::skin {

UITextures& UISkin::Skin() {
    if (UISkin* live = Instance())
        return live->_skin;
    return engine::World::Current()->Service<UITextures>();
}

void UISkin::OnCreated() {
    // An instance that cannot claim the single slot must not take over the text colours.
    if (!ClaimInstance())
        return;
    // Lesson text read from now on takes the skin's colour for its colour token.
    XMLSchema::XMLUtils::SetSkin(this);
}

void UISkin::OnDestroyed() {
    // A rejected duplicate going away leaves the registered instance in place.
    if (XMLSchema::XMLUtils::Skin() == this)
        XMLSchema::XMLUtils::SetSkin(nullptr);
}

const engine::Color* UISkin::ColorForTag(const UITextures& skin, std::string_view tag) {
    if (tag == MAIN_COLOR_TAG)
        return &skin.MainColor;
    if (tag == MAIN_COLOR_2_TAG)
        return &skin.MainColor2;
    if (tag == MAIN_COLOR_DARK_TAG)
        return &skin.MainColorDark;
    if (tag == ALT_COLOR_TAG)
        return &skin.AltColor;
    if (tag == ALT_COLOR_2_TAG)
        return &skin.AltColor2;
    if (tag == INSTRUCTIONS_TEXT_COLOR_TAG)
        return &skin.InstructionsTextColor;
    if (tag == ALT_TEXT_COLOR)
        return &skin.AltTextColor;
    if (tag == INCORRECT_COLOR_TAG)
        return &skin.IncorrectColor;
    if (tag == CORRECT_COLOR_TAG)
        return &skin.CorrectColor;
    return nullptr;
}

const UITextures::SpritePtr* UISkin::SpriteForTag(const UITextures& skin, std::string_view tag) {
    if (tag == SMALL_BANNER_LOGO_TAG)
        return &skin.SmallBannerLogo;
    if (tag == BUTTON_IMG_TAG)
        return &skin.ButtonBG;
    if (tag == PANEL_IMG_TAG)
        return &skin.PanelBG;
    if (tag == PANEL_HIGHLIGHT_IMG_TAG)
        return &skin.PanelHighlight;
    if (tag == ALT_PANEL_IMG_TAG)
        return &skin.AltPanelBG;
    if (tag == SIDE_PANEL_IMG_TAG)
        return &skin.SidePanelBG;
    return nullptr;
}

}  // namespace cueplay::skin
