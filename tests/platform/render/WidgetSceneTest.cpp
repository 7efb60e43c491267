/*
 * Draws one screen with a sample of each widget and compares it, pixel by pixel, with a stored
 * picture. SceneBuilder fills the canvas with fixed positions, colours and texts, the world steps,
 * and the surface is read back and saved in the build directory. Depending on an environment
 * variable, that picture then either replaces the reference or is compared with it. The comparison
 * allows small colour differences and a small share of differing pixels, so any change to the
 * scene that moves more than this needs a new reference.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/render/SdlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TestWorld.h"

namespace cueplay::render {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Object;
using engine::Vec2;

// The picture this test draws is kept next to it. CUEPLAY_UPDATE_REFERENCE=1 writes it anew
// (look at the result before committing it).
fs::path ReferencePath() {
    return fs::path(__FILE__).parent_path() / "reference" / "widgets.png";
}

// Puts the scene together in a world it does not own. The objects belong to the world, so the
// builder can be a temporary that is gone before the first step.
class SceneBuilder {
  public:
    explicit SceneBuilder(engine::World& world) : _world(world) {
        _root = world.CreateObject("Canvas");
        _root->AddComponent<ui::Canvas>();
    }

    // Positions count from the parent's lower left corner; without a parent the box goes straight
    // onto the canvas.
    Object* Box(const char* name, Vec2 pos, Vec2 size, Object* parent = nullptr) {
        Object* o = _world.CreateObject(name, parent ? parent : _root);
        o->Rect().Place({0, 0}, pos, size);
        return o;
    }
    ui::Image* Panel(const char* name, Vec2 pos, Vec2 size, Color color, Object* parent = nullptr) {
        auto* image = Box(name, pos, size, parent)->AddComponent<ui::Image>();
        image->SetColor(color);
        return image;
    }
    // The text area stretches over the whole parent, so centring here means the middle of the
    // panel. Callers that want another colour or alignment change it on the returned component.
    ui::Text* Label(const char* text, Object* parent, float size = 18) {
        Object* o = _world.CreateObject("Label", parent);
        o->Rect().Stretch();
        auto* t = o->AddComponent<ui::Text>();
        t->SetText(text);
        t->SetFontSize(size);
        t->SetColor(Color::Rgba8(20, 24, 30));
        t->SetAlignment(ui::Text::HorizontalAlignment::Center, ui::Text::VerticalAlignment::Middle);
        return t;
    }

    void Build() {
        Panel("Background", {0, 0}, {854, 520}, Color::Rgba8(236, 239, 244));
        Panel("TopBar", {0, 480}, {854, 40}, Color::Rgba8(46, 52, 64));
        // The panel is looked up by the name given one line earlier, so the two strings must
        // match.
        ui::Text* title =
            Label("<b>cueplay</b> widgets <color=#88c0d0>reference</color>", _root->Find("TopBar"), 20);
        title->SetColor(Color::White());

        // A picture from a texture, kept in aspect inside a wider rectangle.
        auto checker = std::make_shared<Texture>(8, 4, "checker");
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = checker->MutableData() + (y * 8 + x) * 4;
                // Neighbours differ in both directions: (0, 0) is dark, (1, 0) and (0, 1) are
                // light. A flipped or shifted picture therefore shows up in the comparison.
                bool dark = (x + y) % 2 == 0;
                p[0] = dark ? 94 : 235;
                p[1] = dark ? 129 : 203;
                p[2] = dark ? 172 : 139;
                p[3] = 255;
            }
        }
        ui::Image* picture = Panel("Picture", {20, 330}, {240, 130}, Color::White());
        picture->SetTexture(checker);
        // The texture is 2:1, so within 240 x 130 it is drawn 240 x 120 and leaves 10 units of
        // height free. Without this it would be stretched to the full rectangle.
        picture->SetPreserveAspect(true);

        // Radial fill, and a turned bar.
        ui::Image* ring = Panel("Ring", {290, 350}, {100, 100}, Color::Rgba8(191, 97, 106));
        ring->SetType(ui::Image::Type::Filled);
        ring->SetFillAmount(0.7f);
        ui::Image* bar = Panel("Bar", {470, 400}, {120, 24}, Color::Rgba8(163, 190, 140, 200));
        // Moves the bar as well as setting its turning point: (470, 400) becomes its centre, so
        // before the turn it reaches from x = 410 to 530 and stays clear of the text box at 560.
        bar->GetObject()->Rect().SetPivot({0.5f, 0.5f});
        bar->GetObject()->Rect().SetRotation(30);

        // Wrapped, aligned and auto-sized text.
        Object* textBox = Panel("TextBox", {560, 330}, {270, 130}, Color::White())->GetObject();
        ui::Text* para = Label(
            "Turn the <i>red</i> valve a quarter turn and read the gauge: it should show "
            "<size=24><b>2 bar</b></size>.",
            textBox);
        para->SetAlignment(ui::Text::HorizontalAlignment::Left, ui::Text::VerticalAlignment::Top);
        para->SetAutoSizing(true);
        // Auto-sizing chooses within these limits, so the size set by Label() is not a fixed one
        // here.
        para->SetFontSizeRange(10, 40);

        // Button, toggle, slider, input field.
        ui::Image* buttonFace = Panel("Button", {20, 250}, {160, 50}, Color::Rgba8(94, 129, 172));
        buttonFace->GetObject()->AddComponent<ui::Button>();
        Label("Submit", buttonFace->GetObject())->SetColor(Color::White());

        ui::Image* toggleBox = Panel("Toggle", {210, 255}, {40, 40}, Color::Rgba8(76, 86, 106));
        // The margins centre the mark: 8 + 24 + 8 fills the 40-unit box.
        ui::Image* check =
            Panel("Check", {8, 8}, {24, 24}, Color::Rgba8(163, 190, 140), toggleBox->GetObject());
        auto* toggle = toggleBox->GetObject()->AddComponent<ui::Toggle>();
        toggle->SetCheckGraphic(check);
        toggle->SetIsOn(true);

        Object* slider = Panel("Slider", {290, 265}, {250, 20}, Color::Rgba8(216, 222, 233))->GetObject();
        Object* fill = Panel("Fill", {0, 0}, {0, 0}, Color::Rgba8(94, 129, 172), slider)->GetObject();
        // Replaces the zero size given above; the fill now follows the slider's rectangle. The
        // handle's slide area is treated the same way.
        fill->Rect().Stretch();
        Object* area = Box("Handle Slide Area", {0, 0}, {0, 0}, slider);
        area->Rect().Stretch();
        Object* handle = Panel("Handle", {0, 0}, {20, 34}, Color::Rgba8(46, 52, 64), area)->GetObject();
        handle->Rect().SetPivot({0.5f, 0.5f});
        handle->Rect().SetAnchors({0, 0.5f}, {0, 0.5f});
        auto* s = slider->AddComponent<ui::Slider>();
        s->SetFillRect(fill);
        s->SetHandleRect(handle);
        // Set after the fill and handle are attached, so the value has both parts to move.
        s->SetValue(0.6f);

        Object* field = Panel("Password", {570, 250}, {260, 50}, Color::White())->GetObject();
        auto* input = field->AddComponent<ui::InputField>();
        // Starts empty because the input field supplies the text once it is given this component.
        ui::Text* entered = Label("", field, 22);
        entered->SetAlignment(ui::Text::HorizontalAlignment::Left, ui::Text::VerticalAlignment::Middle);
        input->SetTextComponent(entered);
        input->SetContentType(ui::InputField::ContentType::Password);
        input->SetText("secret");

        // A column of items with preferred heights, and a flow of chips.
        Object* column = Panel("Column", {20, 20}, {240, 200}, Color::Rgba8(216, 222, 233))->GetObject();
        auto* v = column->AddComponent<ui::VerticalLayoutGroup>();
        v->SetPadding({8, 8, 8, 8});
        v->SetSpacing(6);
        // Items are widened to the column but keep their preferred heights. These need 30 + 50 +
        // 70, two gaps of 6 and 16 of padding, 178 in all, so 22 of the 200 units stay empty at
        // the end.
        v->SetChildForceExpand(true, false);
        const float heights[] = {30, 50, 70};
        for (float h : heights) {
            // The 10 x 10 size is a placeholder, since the layout group sets the real one from the
            // preferred height and the column's width. The chips below work alike.
            Object* item = Panel("Item", {0, 0}, {10, 10}, Color::Rgba8(129, 161, 193), column)->GetObject();
            item->AddComponent<ui::LayoutElement>()->preferredHeight = h;
        }
        Object* flow = Panel("Flow", {290, 20}, {540, 200}, Color::Rgba8(229, 233, 240))->GetObject();
        auto* f = flow->AddComponent<ui::FlowLayoutGroup>();
        f->SetPadding({10, 10, 10, 10});
        f->SetSpacing({8, 8});
        const char* words[] = {"valve", "pressure gauge", "pump",       "filter housing",
                               "drain", "seal",           "bypass line"};
        for (const char* w : words) {
            Object* chip = Panel("Chip", {0, 0}, {10, 10}, Color::Rgba8(235, 203, 139), flow)->GetObject();
            auto* e = chip->AddComponent<ui::LayoutElement>();
            // The width follows from the length of the word, not from the font, so the wrapping is
            // the same with any font. The flow has 520 units inside its padding: the first four
            // chips take 85 + 166 + 76 + 166 and three gaps of 8, 517 together, and "drain" starts
            // a second row. Changing a word can change where the rows break.
            e->preferredWidth = 40 + 9.0f * static_cast<float>(std::strlen(w));
            e->preferredHeight = 36;
            Label(w, chip, 16);
        }
    }

  private:
    engine::World& _world;
    Object* _root;
};

// Channels further apart than this count as a different pixel (fonts are hinted a little
// differently between FreeType builds).
constexpr int CHANNEL_TOLERANCE = 40;
// At 640 x 360 this allows 2304 of the 230400 pixels to differ.
constexpr double MAX_DIFFERENT_FRACTION = 0.01;

TEST(WidgetSceneTest, DrawsEveryWidgetLikeTheReferenceImage) {
    cueplay::testing::TestWorld tw;
    SdlRendererOptions options;
    options.offscreenSurface = true;
    options.width = 640;  // 16:9: the design area shows with side borders
    options.height = 360;
    std::string error;
    std::shared_ptr<SdlRenderer> sdl(SdlRenderer::Create(options, error).release());
    ASSERT_TRUE(sdl) << error;
    // Stops early with the font error; without a font the text would differ and the failure would
    // look like a drawing fault.
    ASSERT_TRUE(sdl->Fonts().IsAvailable()) << sdl->Fonts().Error();
    ui::UISystem::Get().SetRenderer(sdl);
    ui::UISystem::Get().SetBorderColor(Color::Rgba8(20, 20, 20));
    SceneBuilder(tw.World()).Build();
    tw.Step(2);

    Texture actual;
    ASSERT_TRUE(sdl->ReadPixels(actual, error)) << error;
    // Saved before the comparison, so the picture is there to look at when the reference cannot be
    // loaded or does not match.
    fs::path actualPath = cueplay::testing::BuildDir() / "widgets_actual.png";
    ASSERT_TRUE(SdlRenderer::SavePng(actual, actualPath.string(), error)) << error;

    const char* update = std::getenv("CUEPLAY_UPDATE_REFERENCE");
    // Just the exact value "1" counts; "0" or an empty value leaves the reference alone.
    if (update && std::string(update) == "1") {
        fs::create_directories(ReferencePath().parent_path());
        ASSERT_TRUE(SdlRenderer::SavePng(actual, ReferencePath().string(), error)) << error;
        // Ends the test as skipped: comparing the picture with the copy just written would prove
        // nothing.
        GTEST_SKIP() << "reference written to " << ReferencePath();
    }

    Texture reference;
    ASSERT_TRUE(SdlRenderer::LoadPng(ReferencePath().string(), reference, error)) << error;
    // The loop below uses one index for both pictures, so with different sizes it would compare
    // the wrong pixels or read past the end of the smaller one.
    ASSERT_EQ(reference.Width(), actual.Width());
    ASSERT_EQ(reference.Height(), actual.Height());
    size_t pixels = static_cast<size_t>(actual.Width()) * actual.Height();
    size_t different = 0;
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 4; ++c) {
            // The bytes are widened to int before the subtraction, so 94 - 235 is -141 and counts
            // as 141 apart. One channel over the limit is enough, and the break keeps a pixel from
            // being counted more than once.
            if (std::abs(actual.Data()[i * 4 + c] - reference.Data()[i * 4 + c]) > CHANNEL_TOLERANCE) {
                ++different;
                break;
            }
        }
    }
    EXPECT_LE(static_cast<double>(different) / static_cast<double>(pixels), MAX_DIFFERENT_FRACTION)
        << different << " of " << pixels << " pixels differ; see " << actualPath;
}

}  // namespace
}  // namespace cueplay::render
