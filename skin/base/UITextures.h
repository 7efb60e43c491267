#pragma once

#include <memory>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace cueplay::skin {

// The skin: the logos, backgrounds, button and panel pictures and colours a deployment brands the
// player with. The values given here are the built-in default look, which holds wherever a skin
// leaves a field out and whenever the shipped skin cannot be read. A picture left null keeps what
// the screen design draws in its place.
struct UITextures {
    using SpritePtr = std::shared_ptr<render::Sprite>;

    SpritePtr MainLogo;
    SpritePtr SmallBannerLogo;
    SpritePtr TextLogo;
    SpritePtr MainBG;
    SpritePtr ButtonBG;
    SpritePtr PanelBG;
    SpritePtr PanelHighlight;
    SpritePtr AltPanelBG;
    SpritePtr SidePanelBG;

    engine::Color MainColor = engine::Color::Rgba8(0x1f, 0x2a, 0x37);
    engine::Color MainColor2 = engine::Color::Rgba8(0x2f, 0x6f, 0xde);
    engine::Color MainColorDark = engine::Color::Rgba8(0x1a, 0x4f, 0xa8);
    engine::Color AltColor = engine::Color::Rgba8(0xe9, 0xed, 0xf2);
    engine::Color AltColor2 = engine::Color::Rgba8(0xff, 0xff, 0xff);
    engine::Color InstructionsTextColor = engine::Color::Rgba8(0x1f, 0x2a, 0x37);
    engine::Color AltTextColor = engine::Color::Rgba8(0x2f, 0x6f, 0xde);
    // Dark enough that a white label reads on them.
    engine::Color IncorrectColor = engine::Color::Rgba8(0xc7, 0x3c, 0x3c);
    engine::Color CorrectColor = engine::Color::Rgba8(0x23, 0x82, 0x4a);
    engine::Color ButtonHover = engine::Color::Rgba8(0xe3, 0xee, 0xfb);
    engine::Color ButtonSelected = engine::Color::Rgba8(0xc4, 0xdc, 0xf7);
    // The label of an answered text option, whose background takes the verdict colour, so the option
    // can still be read after the question; none writes the label in the verdict colour too.
    std::optional<engine::Color> AnswerLabelColor = engine::Color::White();

    bool PopupsEnabled = true;
    bool UseAltUIPositions = false;

    SpritePtr PlayModuleButton;
    SpritePtr DownloadModuleButton;
    SpritePtr InstructionButton;
    SpritePtr TrainingButton;
    SpritePtr TestingButton;
    SpritePtr AchievementsButton;
    SpritePtr CertificateButton;
    SpritePtr ScoreTitleBG;
    SpritePtr OSSlotImage;
    SpritePtr SliderBGImage;
    SpritePtr SliderHandleImage;
};

}  // namespace cueplay::skin
