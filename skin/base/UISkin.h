#pragma once

#include "content/schema/ISkinTextColors.h"
#include "platform/engine/SingleInstance.h"
#include "skin/base/UITextures.h"

namespace cueplay::skin {

// The live skin of the run: one instance that survives scene changes. Screens read the skin
// through Skin(); objects opt in to being recoloured and re-imaged by carrying one of the tags
// below (see SceneSkinner). Without a live instance the built-in default look holds.
class UISkin final : public engine::SingleInstance<UISkin>, public XMLSchema::ISkinTextColors {
  public:
    static constexpr const char* MAIN_COLOR_TAG = "MainColor";
    static constexpr const char* MAIN_COLOR_2_TAG = "MainColor2";
    static constexpr const char* MAIN_COLOR_DARK_TAG = "MainColorDark";
    static constexpr const char* ALT_COLOR_TAG = "AltColor";
    static constexpr const char* ALT_COLOR_2_TAG = "AltColor2";
    static constexpr const char* INSTRUCTIONS_TEXT_COLOR_TAG = "InstructionsTextColor";
    static constexpr const char* ALT_TEXT_COLOR = "AltTextColor";
    static constexpr const char* INCORRECT_COLOR_TAG = "IncorrectColor";
    static constexpr const char* CORRECT_COLOR_TAG = "CorrectColor";
    static constexpr const char* SMALL_BANNER_LOGO_TAG = "SmallBannerLogo";
    static constexpr const char* BUTTON_IMG_TAG = "ButtonImage";
    static constexpr const char* PANEL_IMG_TAG = "PanelImage";
    static constexpr const char* PANEL_HIGHLIGHT_IMG_TAG = "PanelHighlightImage";
    static constexpr const char* ALT_PANEL_IMG_TAG = "AltPanelImage";
    static constexpr const char* SIDE_PANEL_IMG_TAG = "SidePanelImage";

    // The live instance's skin, or (with none) the world's built-in default. Tests may edit it
    // before they build a screen; during a run it does not change.
    static UITextures& Skin();

    void SetSkin(UITextures skin) { _skin = std::move(skin); }
    engine::Color AltTextColor() const override { return _skin.AltTextColor; }

    // The colour a colour tag applies, or null for a tag that names none.
    static const engine::Color* ColorForTag(const UITextures& skin, std::string_view tag);
    // The picture slot an image tag applies (which may hold null), or null for a tag that names none.
    static const UITextures::SpritePtr* SpriteForTag(const UITextures& skin, std::string_view tag);

  protected:
    void OnCreated() override;
    void OnDestroyed() override;

  private:
    UITextures _skin;
};

}  // namespace cueplay::skin
