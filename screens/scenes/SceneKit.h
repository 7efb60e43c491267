#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Small builders for the objects scenes are made of, so a scene builder reads as its layout.
namespace cueplay::screens::kit {

using engine::Color;
using engine::Object;
using engine::Vec2;

// The design colours of the activity screen, until a skin paints over them.
namespace palette {
constexpr Color BACKDROP = Color::Rgba8(0xe9, 0xed, 0xf2);
constexpr Color TOP_BAR = Color::Rgba8(0x1f, 0x2a, 0x37);
constexpr Color TOP_BAR_TEXT = Color::Rgba8(0xf4, 0xf6, 0xf9);
constexpr Color TOP_BAR_MUTED = Color::Rgba8(0xa9, 0xb6, 0xc6);
constexpr Color PANEL = Color::Rgba8(0xff, 0xff, 0xff);
constexpr Color INK = Color::Rgba8(0x1f, 0x2a, 0x37);
constexpr Color INK_MUTED = Color::Rgba8(0x5b, 0x67, 0x78);
constexpr Color OPTION = Color::Rgba8(0xf1, 0xf4, 0xf8);
constexpr Color ACCENT = Color::Rgba8(0x2f, 0x6f, 0xde);
constexpr Color CORRECT = Color::Rgba8(0x2e, 0x9e, 0x5b);
constexpr Color INCORRECT = Color::Rgba8(0xd6, 0x45, 0x45);
constexpr Color INFO = Color::Rgba8(0x2f, 0x6f, 0xde);
constexpr Color TOAST = Color::Rgba8(0x26, 0x34, 0x45, 245);
constexpr Color SCRIM = Color::Rgba8(0x0b, 0x11, 0x18, 190);
constexpr Color VIDEO_BACK = Color::Rgba8(0x0b, 0x0f, 0x14);
}  // namespace palette

// An object spanning the given fractions of its parent, inset by the given offsets.
inline Object* Area(engine::World& w, const std::string& name, Object* parent, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0}) {
    Object* o = w.CreateObject(name, parent);
    auto& r = o->Rect();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    r.SetOffsetMin(offsetMin);
    r.SetOffsetMax(offsetMax);
    return o;
}

inline Object* Fill(engine::World& w, const std::string& name, Object* parent) {
    return Area(w, name, parent, {0, 0}, {1, 1});
}

// A fixed-size rectangle anchored (and pivoted) at one point of its parent.
inline Object* Box(engine::World& w, const std::string& name, Object* parent, Vec2 at, Vec2 position,
                   Vec2 size) {
    Object* o = w.CreateObject(name, parent);
    o->Rect().Place(at, position, size);
    return o;
}

inline ui::Image* Paint(Object* o, Color color, bool raycast = false) {
    auto* image = o->AddComponent<ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

inline ui::Text* Label(Object* o, const std::string& text, float size, Color color,
                       ui::Text::HorizontalAlignment h = ui::Text::HorizontalAlignment::Left,
                       ui::Text::VerticalAlignment v = ui::Text::VerticalAlignment::Middle,
                       bool bold = false) {
    auto* label = o->AddComponent<ui::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(h, v);
    label->SetBold(bold);
    label->SetRaycastTarget(false);
    return label;
}

// The hover and press tints of a button on a top bar, painted in the bar's own colour.
inline ui::ColorBlock TopBarButtonTints() {
    ui::ColorBlock tints;
    tints.highlighted = Color::Rgba8(0x3a, 0x48, 0x5a);
    tints.pressed = Color::Rgba8(0x4a, 0x5a, 0x70);
    return tints;
}

// A white ring of `size` pixels with anti-aliased edges, to be tinted by its image's colour.
inline std::shared_ptr<render::Sprite> RingSprite(int size, float thickness) {
    auto texture = std::make_shared<render::Texture>(size, size, "ring");
    uint8_t* px = texture->MutableData();
    float centre = (size - 1) * 0.5f;
    float outer = size * 0.5f - 0.5f;
    float inner = outer - thickness;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - centre, y - centre);
            float alpha = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            uint8_t* p = px + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
        }
    }
    texture->MarkChanged();
    return render::Sprite::Whole(std::move(texture));
}

// A white square outline of `size` pixels with a border `thickness` pixels wide, to be tinted.
inline std::shared_ptr<render::Sprite> FrameSprite(int size, int thickness) {
    auto texture = std::make_shared<render::Texture>(size, size, "frame");
    uint8_t* px = texture->MutableData();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool border = x < thickness || y < thickness || x >= size - thickness || y >= size - thickness;
            uint8_t* p = px + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = border ? 255 : 0;
        }
    }
    texture->MarkChanged();
    return render::Sprite::Whole(std::move(texture));
}

// A flat button: a coloured rectangle with a centred caption.
inline ui::Button* FlatButton(engine::World& w, Object* o, const std::string& caption, float size, Color back,
                              Color ink) {
    ui::Image* image = Paint(o, back, true);
    auto* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(image);
    Label(Fill(w, "Caption", o), caption, size, ink, ui::Text::HorizontalAlignment::Center,
          ui::Text::VerticalAlignment::Middle, true);
    return button;
}

}  // namespace cueplay::screens::kit
