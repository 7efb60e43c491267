#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "skin/base/UISkin.h"
#include "widgets/CoordsUtils.h"

// Small builders for the objects scenes are made of, so a scene builder reads as its layout.
namespace cueplay::screens::kit {

using engine::Color;
using engine::Object;
using engine::Vec2;

// A colour of the screen design, or a skin role: the skin's colour for a colour tag, which the
// painted object then carries so the scene's skinner can find it.
// A see-through shade of a skin colour (an overlay on the video) takes the skin's colour with the
// design's alpha when it is built; it carries no tag, since skinning by tag replaces alpha too.
struct Shade {
    constexpr Shade(Color c) : color(c) {}
    constexpr explicit Shade(const char* skinTag) : tag(skinTag) {}
    constexpr Shade(const char* skinColor, int alpha8) : of(skinColor), alpha(alpha8 / 255.0f) {}
    Color Resolve() const {
        const char* role = tag ? tag : of;
        if (!role)
            return color;
        const Color* skinned = skin::UISkin::ColorForTag(skin::UISkin::Skin(), role);
        Color resolved = skinned ? *skinned : color;
        if (of)
            resolved.a = alpha;
        return resolved;
    }
    Color color{};
    const char* tag = nullptr;
    const char* of = nullptr;
    float alpha = 1.0f;
};

// The colours of the screens: the skinned roles take the skin's colours, the rest are the design's
// neutrals (shades of grey, scrims, the dark behind a video) that read on any brand.
namespace palette {
constexpr Shade TOP_BAR{skin::UISkin::MAIN_COLOR_TAG};
constexpr Shade ACCENT{skin::UISkin::MAIN_COLOR_2_TAG};
constexpr Shade BACKDROP{skin::UISkin::ALT_COLOR_TAG};
constexpr Shade PANEL{skin::UISkin::ALT_COLOR_2_TAG};
constexpr Shade INK{skin::UISkin::INSTRUCTIONS_TEXT_COLOR_TAG};
constexpr Shade CORRECT{skin::UISkin::CORRECT_COLOR_TAG};
constexpr Shade INCORRECT{skin::UISkin::INCORRECT_COLOR_TAG};
constexpr Color TOP_BAR_TEXT = Color::Rgba8(0xf4, 0xf6, 0xf9);
constexpr Color TOP_BAR_MUTED = Color::Rgba8(0xa9, 0xb6, 0xc6);
constexpr Color INK_MUTED = Color::Rgba8(0x5b, 0x67, 0x78);
constexpr Color OPTION = Color::Rgba8(0xf1, 0xf4, 0xf8);
constexpr Shade INFO{skin::UISkin::MAIN_COLOR_2_TAG};
constexpr Shade TOAST{skin::UISkin::MAIN_COLOR_TAG, 245};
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

inline ui::Image* Paint(Object* o, Shade shade, bool raycast = false) {
    auto* image = o->AddComponent<ui::Image>();
    image->SetColor(shade.Resolve());
    if (shade.tag)
        o->SetTag(shade.tag);
    image->SetRaycastTarget(raycast);
    return image;
}

inline ui::Text* Label(Object* o, const std::string& text, float size, Shade shade,
                       ui::Text::HorizontalAlignment h = ui::Text::HorizontalAlignment::Left,
                       ui::Text::VerticalAlignment v = ui::Text::VerticalAlignment::Middle,
                       bool bold = false) {
    auto* label = o->AddComponent<ui::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(shade.Resolve());
    if (shade.tag)
        o->SetTag(shade.tag);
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

// A panel: the skin's panel picture where it has one (of the kind `imageTag` names), else a plain
// card in the panel colour.
inline ui::Image* Panel(Object* o, const char* imageTag = skin::UISkin::PANEL_IMG_TAG) {
    ui::Image* image = Paint(o, palette::PANEL, true);
    o->SetTag(imageTag);
    return image;
}

// A flat button: a coloured rectangle with a centred caption. A button in the accent role is a
// call to action: it shows the skin's button picture where the skin has one.
inline ui::Button* FlatButton(engine::World& w, Object* o, const std::string& caption, float size, Shade back,
                              Shade ink) {
    ui::Image* image = Paint(o, back, true);
    if (back.tag == palette::ACCENT.tag)
        o->SetTag(skin::UISkin::BUTTON_IMG_TAG);
    auto* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(image);
    Label(Fill(w, "Caption", o), caption, size, ink, ui::Text::HorizontalAlignment::Center,
          ui::Text::VerticalAlignment::Middle, true);
    return button;
}

// The top bar of a screen: a back (or close) button named `backName` at its left end and the
// screen's title in the middle.
struct TitleBar {
    Object* bar;
    ui::Button* back;
    ui::Text* title;
};
inline TitleBar BackBar(engine::World& w, Object* screen, const std::string& backName,
                        const std::string& backCaption, const std::string& title) {
    const float height = widgets::CoordsUtils::TOP_BAR_HEIGHT;
    Object* bar = Area(w, "TopBar", screen, {0, 1}, {1, 1}, {0, -height}, {0, 0});
    Paint(bar, palette::TOP_BAR, true);
    ui::Button* back = FlatButton(w, Box(w, backName, bar, {0, 0.5f}, {8, 0}, {104, 30}), backCaption, 14,
                                  palette::TOP_BAR, palette::TOP_BAR_TEXT);
    ui::Text* label =
        Label(Area(w, "Title", bar, {0, 0}, {1, 1}, {120, 0}, {-120, 0}), title, 15, palette::TOP_BAR_TEXT,
              ui::Text::HorizontalAlignment::Center, ui::Text::VerticalAlignment::Middle, true);
    return {bar, back, label};
}

// A one-line entry box: a light field with the typed text (or `placeholder` while empty) inset.
inline ui::InputField* EntryBox(engine::World& w, Object* o, const std::string& placeholder, bool password) {
    ui::Image* back = Paint(o, palette::OPTION, true);
    Object* textObject = Area(w, "Text", o, {0, 0}, {1, 1}, {12, 0}, {-12, 0});
    ui::Text* text = Label(textObject, "", 15, palette::INK);
    Object* hintObject = Area(w, "Placeholder", o, {0, 0}, {1, 1}, {12, 0}, {-12, 0});
    ui::Text* hint = Label(hintObject, placeholder, 15, palette::INK_MUTED);
    hint->SetItalic(true);
    auto* field = o->AddComponent<ui::InputField>();
    field->SetTargetGraphic(back);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    field->SetCharacterLimit(200);
    if (password)
        field->SetContentType(ui::InputField::ContentType::Password);
    return field;
}

// A check box of `box` units with its caption to the right; the whole row takes the click.
inline ui::Toggle* CheckBox(engine::World& w, Object* row, const std::string& caption, float box = 20) {
    Paint(row, Color::Rgba8(0, 0, 0, 0), true);
    Object* frame = Box(w, "Box", row, {0, 0.5f}, {0, 0}, {box, box});
    Paint(frame, palette::INK_MUTED);
    Paint(Area(w, "Inner", frame, {0, 0}, {1, 1}, {2, 2}, {-2, -2}), palette::PANEL);
    Object* mark = Area(w, "Check", frame, {0, 0}, {1, 1}, {5, 5}, {-5, -5});
    ui::Image* check = Paint(mark, palette::ACCENT);
    Label(Area(w, "Caption", row, {0, 0}, {1, 1}, {box + 10, 0}, {0, 0}), caption, 13, palette::INK);
    auto* toggle = row->AddComponent<ui::Toggle>();
    toggle->SetCheckGraphic(check);
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

// A caption that reads as a link and takes clicks: accent-coloured text, no face.
inline ui::Button* LinkButton(engine::World& w, Object* o, const std::string& caption, float size,
                              ui::Text::HorizontalAlignment h = ui::Text::HorizontalAlignment::Center) {
    ui::Image* face = Paint(o, Color::Rgba8(0, 0, 0, 0), true);
    auto* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(face);
    Label(Fill(w, "Caption", o), caption, size, palette::ACCENT, h, ui::Text::VerticalAlignment::Middle,
          true);
    return button;
}

// A video timeline on `seek`: a thin track, the accent fill and a white knob, as a slider of type
// `SliderT`. The whole strip around the track takes presses, so the timeline answers wherever the
// learner presses it, not only at the knob.
template <class SliderT>
inline SliderT* Timeline(engine::World& w, Object* seek) {
    Paint(seek, Color::Clear(), true);
    Paint(Area(w, "Background", seek, {0, 0.5f}, {1, 0.5f}, {0, -3}, {0, 3}), Color::Rgba8(0x5b, 0x67, 0x78));
    Object* fillArea = Area(w, "Fill Area", seek, {0, 0.5f}, {1, 0.5f}, {7, -3}, {-7, 3});
    Object* fill = Area(w, "Fill", fillArea, {0, 0}, {0, 1}, {-7, 0}, {7, 0});
    Paint(fill, palette::ACCENT);
    Object* handleArea = Area(w, "Handle Slide Area", seek, {0, 0}, {1, 1}, {7, 0}, {-7, 0});
    Object* handle = Area(w, "Handle", handleArea, {0, 0.2f}, {0, 0.8f}, {-7, 0}, {7, 0});
    ui::Image* knob = Paint(handle, Color::White(), true);
    auto* slider = seek->AddComponent<SliderT>();
    slider->SetTargetGraphic(knob);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    return slider;
}

// A white picture of `size` pixels drawn from a coverage test at 4 x 4 samples a pixel, to be tinted
// by its image's colour. `inside` takes coordinates from 0 to 1, origin top-left.
template <class Inside>
inline std::shared_ptr<render::Sprite> ShapeSprite(int size, const char* name, Inside inside) {
    auto texture = std::make_shared<render::Texture>(size, size, name);
    uint8_t* px = texture->MutableData();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside((x + (sx + 0.5f) / 4) / size, (y + (sy + 0.5f) / 4) / size) ? 1 : 0;
            uint8_t* p = px + (static_cast<size_t>(y) * size + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(hits * 255 / 16);
        }
    }
    texture->MarkChanged();
    return render::Sprite::Whole(std::move(texture));
}

// A disc with a play triangle cut out of it.
inline std::shared_ptr<render::Sprite> PlaySprite(int size) {
    return ShapeSprite(size, "play", [](float x, float y) {
        float dx = x - 0.5f, dy = y - 0.5f;
        bool disc = dx * dx + dy * dy <= 0.25f;
        // The triangle points right, its centroid on the disc's centre.
        bool triangle = x >= 0.38f && x <= 0.72f && std::abs(dy) <= (0.72f - x) * 0.62f;
        return disc && !triangle;
    });
}

// A disc with a downward arrow over a tray cut out of it.
inline std::shared_ptr<render::Sprite> DownloadSprite(int size) {
    return ShapeSprite(size, "download", [](float x, float y) {
        float dx = x - 0.5f, dy = y - 0.5f;
        bool disc = dx * dx + dy * dy <= 0.25f;
        bool shaft = std::abs(dx) <= 0.055f && y >= 0.22f && y <= 0.56f;
        bool head = y >= 0.46f && y <= 0.68f && std::abs(dx) <= (0.68f - y) * 0.9f;
        bool tray = y >= 0.73f && y <= 0.79f && std::abs(dx) <= 0.2f;
        return disc && !(shaft || head || tray);
    });
}

}  // namespace cueplay::screens::kit
