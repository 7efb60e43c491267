#pragma once

#include <memory>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace cueplay::widgets {

// The skin colours (and the few skin pictures) the activity widgets and screens paint with. One per world;
// the skin writes its colours here when it is applied, and until then the activity screen's design colours
// hold.
struct SkinColors {
    engine::Color MainColor = engine::Color::Rgba8(0x1f, 0x2a, 0x37);
    engine::Color ButtonHover = engine::Color::Rgba8(0xe3, 0xee, 0xfb);
    engine::Color ButtonSelected = engine::Color::Rgba8(0xc4, 0xdc, 0xf7);
    // Dark enough that a white label reads on them.
    engine::Color CorrectColor = engine::Color::Rgba8(0x23, 0x82, 0x4a);
    engine::Color IncorrectColor = engine::Color::Rgba8(0xc7, 0x3c, 0x3c);
    // The label of an answered text option, whose background takes the answer colour, so the
    // option can still be read after the question; none writes the label in the answer colour too.
    std::optional<engine::Color> AnswerLabelColor = engine::Color::White();
    // Icon of the activity-selection entries; null keeps the icon the screen layout drew.
    std::shared_ptr<render::Sprite> TestingButton;
    // The skin's main background: what a step without video or picture of its own shows.
    std::shared_ptr<render::Sprite> MainBG;
    // The slider activity's handle and track pictures; null keeps the slider template's design.
    std::shared_ptr<render::Sprite> SliderHandleImage;
    std::shared_ptr<render::Sprite> SliderBGImage;

    static SkinColors& Current();
};

}  // namespace cueplay::widgets
