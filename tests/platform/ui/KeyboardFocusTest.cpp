#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SdlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/platform/ui/UiFixture.h"

namespace cueplay::ui {
namespace {

using engine::Key;
using engine::Vec2;

class KeyboardFocusTest : public testing::UiTest {
  protected:
    Button* MakeButton(const std::string& name, Vec2 pos, engine::Object* parent = nullptr) {
        engine::Object* o = Box(name, pos, {100, 40}, parent);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->OnClick.Subscribe([this, name] { pressed.push_back(name); });
        return b;
    }
    Slider* MakeSlider(Vec2 pos, float rotation = 0) {
        engine::Object* o = Box("Slider", pos, {200, 20});
        o->Rect().SetRotation(rotation);
        o->AddComponent<Image>();
        engine::Object* area = world().CreateObject("Handle Slide Area", o);
        area->Rect().Stretch();
        engine::Object* handle = world().CreateObject("Handle", area);
        handle->Rect().SetSizeDelta({20, 0});
        handle->AddComponent<Image>();
        auto* s = o->AddComponent<Slider>();
        s->SetHandleRect(handle);
        s->SetMaxValue(4);
        s->SetWholeNumbers(true);
        return s;
    }
    KeyboardFocus& focus() { return UISystem::Get().Focus(); }
    std::string FocusedName() {
        IFocusTarget* t = focus().Focused();
        return t ? t->FocusObject()->Name() : "(none)";
    }
    std::vector<std::string> TabThrough(int presses, bool shift = false) {
        std::vector<std::string> names;
        for (int i = 0; i < presses; ++i) {
            tw.PressKey(Key::Tab, shift);
            names.push_back(FocusedName());
        }
        return names;
    }

    std::vector<std::string> pressed;
};

TEST_F(KeyboardFocusTest, TabGoesThroughWhatCanBeOperatedInDrawingOrderAndKeysActOnIt) {
    MakeButton("A", {10, 400});
    Button* disabled = MakeButton("Disabled", {10, 340});
    disabled->SetInteractable(false);
    MakeButton("Hidden", {10, 300})->GetObject()->SetActive(false);
    engine::Object* t = Box("Toggle", {10, 200}, {40, 40});
    t->AddComponent<Image>();
    auto* toggle = t->AddComponent<Toggle>();
    Slider* slider = MakeSlider({200, 100});
    MakeButton("B", {600, 400});
    tw.Step();

    EXPECT_FALSE(focus().IsRingShown()) << "no ring until a key is used";
    EXPECT_EQ(TabThrough(5), (std::vector<std::string>{"A", "Toggle", "Slider", "B", "A"}));
    EXPECT_EQ(TabThrough(2, true), (std::vector<std::string>{"B", "Slider"}));
    EXPECT_TRUE(focus().IsRingShown());

    tw.PressKey(Key::Right);
    tw.PressKey(Key::Right);
    tw.PressKey(Key::Left);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    tw.PressKey(Key::End);
    EXPECT_FLOAT_EQ(slider->Value(), 4);

    tw.PressKey(Key::Tab, true);
    tw.PressKey(Key::Space);
    EXPECT_TRUE(toggle->IsOn());
    tw.PressKey(Key::Enter);
    EXPECT_FALSE(toggle->IsOn());

    tw.PressKey(Key::Tab, true);
    tw.Input().KeyDown(Key::Enter);
    tw.Step();
    tw.Input().KeyDown(Key::Enter, false, true);  // held: the platform repeats the key
    tw.Input().KeyUp(Key::Enter);
    tw.Step();
    tw.PressKey(Key::Space);
    EXPECT_EQ(pressed, (std::vector<std::string>{"A", "A"})) << "one press per key stroke, none for repeats";
}

TEST_F(KeyboardFocusTest, ARotatedSliderRisesWithTheArrowPointingItsWay) {
    Slider* slider = MakeSlider({300, 100}, 90);  // upright: the value grows upwards on screen
    tw.Step();
    tw.PressKey(Key::Tab);
    tw.PressKey(Key::Up);
    tw.PressKey(Key::Up);
    EXPECT_FLOAT_EQ(slider->Value(), 2);
    tw.PressKey(Key::Down);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    tw.PressKey(Key::Right);  // across the track: up and right raise
    EXPECT_FLOAT_EQ(slider->Value(), 2);
}

TEST_F(KeyboardFocusTest, AnOpenMenuKeepsTheFocusAndWhatGoesAwayHandsItOn) {
    MakeButton("Behind", {10, 400});
    Button* second = MakeButton("Second", {10, 300});
    MakeButton("Third", {10, 200});
    tw.Step();
    tw.PressKey(Key::Tab);
    tw.PressKey(Key::Tab);
    ASSERT_EQ(FocusedName(), "Second");

    // Answered: the button no longer takes input; Tab goes on from where it was.
    second->SetInteractable(false);
    tw.Step();
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_EQ(TabThrough(1), (std::vector<std::string>{"Third"}));

    // A menu over everything: its backdrop takes the presses, so only its own entries are reached.
    engine::Object* menu = Box("Menu", {0, 0}, {854, 520});
    menu->AddComponent<Image>()->SetColor(engine::Color::Rgba8(0, 0, 0, 128));
    MakeButton("Resume", {300, 250}, menu);
    MakeButton("Leave", {300, 150}, menu);
    tw.Step();
    EXPECT_EQ(FocusedName(), "(none)") << "what the menu covers loses the focus";
    EXPECT_EQ(TabThrough(3), (std::vector<std::string>{"Resume", "Leave", "Resume"}));
    menu->SetActive(false);
    tw.Step();
    EXPECT_EQ(TabThrough(1), (std::vector<std::string>{"Behind"}));

    // The pointer takes over: ring and focus go.
    ClickAt({700, 50});
    EXPECT_FALSE(focus().IsRingShown());
    EXPECT_EQ(FocusedName(), "(none)");
}

TEST_F(KeyboardFocusTest, EscapeGoesToTheNewestHandlerThatTakesIt) {
    engine::Object* a = Box("OwnerA", {0, 0}, {10, 10});
    engine::Object* b = Box("OwnerB", {0, 0}, {10, 10});
    auto* ownerA = a->AddComponent<Image>();
    auto* ownerB = b->AddComponent<Image>();
    std::vector<std::string> calls;
    bool bTakes = true;
    focus().AddEscapeHandler(ownerA, [&] {
        calls.push_back("A");
        return true;
    });
    int idB = focus().AddEscapeHandler(ownerB, [&] {
        calls.push_back("B");
        return bTakes;
    });
    tw.PressKey(Key::Escape);
    bTakes = false;
    tw.PressKey(Key::Escape);
    b->SetActive(false);
    tw.PressKey(Key::Escape);
    focus().RemoveEscapeHandler(idB);
    b->SetActive(true);
    tw.PressKey(Key::Escape);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "B", "A", "A", "A"}));
}

TEST_F(KeyboardFocusTest, ATabbedFieldEditsAndHandsTabAndEnterOn) {
    engine::Object* o = Box("Field", {10, 400}, {200, 40});
    o->AddComponent<Image>();
    auto* field = o->AddComponent<InputField>();
    engine::Object* label = world().CreateObject("Text", o);
    label->Rect().Stretch();
    field->SetTextComponent(label->AddComponent<Text>());
    MakeButton("Next", {10, 300});
    tw.Step();
    tw.PressKey(Key::Tab);
    EXPECT_TRUE(field->IsFocused()) << "the focus reaching a field starts its editing";
    UISystem::Get().Renderer().Keys().Type("ab c");
    tw.Input().KeyDown(Key::Space);  // the space typed above, as the window reports it
    tw.Step();
    EXPECT_EQ(field->GetText(), "ab c");
    EXPECT_TRUE(pressed.empty());
    UISystem::Get().Renderer().Keys().Press(render::EditKey::Tab);
    tw.PressKey(Key::Tab);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(FocusedName(), "Next");
    tw.PressKey(Key::Enter);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Next"}));
}

// What the learner sees: a ring in the ring's colour around the focused button, none before.
TEST_F(KeyboardFocusTest, TheRingIsDrawnAroundTheFocusedTarget) {
    render::SdlRendererOptions options;
    options.offscreenSurface = true;
    options.software = true;
    options.width = 854;
    options.height = 520;
    std::string error;
    std::shared_ptr<render::SdlRenderer> renderer = render::SdlRenderer::Create(options, error);
    ASSERT_TRUE(renderer) << error;
    UISystem::Get().SetRenderer(renderer);
    ImageBox("Backdrop", {0, 0}, {854, 520})->SetColor(engine::Color::Rgba8(240, 240, 240));
    Button* b = MakeButton("A", {300, 200});
    b->GetComponent<Image>()->SetColor(engine::Color::Rgba8(40, 80, 160));
    focus().SetRingColors(engine::Color::Rgba8(255, 176, 0), engine::Color::Rgba8(16, 24, 32));
    auto pixel = [&](Vec2 canvasPoint) {
        render::Texture pixels;
        std::string readError;
        EXPECT_TRUE(renderer->ReadPixels(pixels, readError)) << readError;
        Vec2 s = Screen(canvasPoint);
        int x = static_cast<int>(s.x);
        int y = pixels.Height() - 1 - static_cast<int>(s.y);
        const uint8_t* p = pixels.Data() + (static_cast<size_t>(y) * pixels.Width() + x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Just left of the button, where the band of the ring runs (gap 2, inner line 1, band 3).
    const Vec2 onRing{300 - 4.5f, 220};
    tw.Step();
    EXPECT_EQ(pixel(onRing), (std::vector<int>{240, 240, 240}));
    tw.PressKey(Key::Tab);
    EXPECT_EQ(pixel(onRing), (std::vector<int>{255, 176, 0}));
    EXPECT_EQ(pixel({300 - 2.5f, 220}), (std::vector<int>{16, 24, 32})) << "a dark line inside the band";
    UISystem::Get().SetRenderer(nullptr);
}

}  // namespace
}  // namespace cueplay::ui
