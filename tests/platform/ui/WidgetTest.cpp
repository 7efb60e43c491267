/*
 * Drives sliders, toggles, input fields and an animator as a user or a scene would, and checks
 * both their state and what they show. Pointer and key input is queued on the test world and takes
 * effect when a frame is stepped, so results are read after tw.Step or after a click helper.
 * Subscribers record events in vectors, which lets a test check their order and also that none
 * came where none should. The fixtures build the widgets from plain objects and then hand the
 * parts to the component.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/ui/Animator.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/platform/ui/UiFixture.h"

namespace cueplay::ui {
namespace {

using engine::Vec2;

class WidgetTest : public testing::UiTest {
  protected:
    // The positions used below, such as (900, 200), need a canvas larger than the fixture's
    // default.
    WidgetTest() : UiTest(1280, 720) {}

    // A slider of 200 x 20 centred at (300, 200): a handle area filling it, with a handle.
    Slider* MakeSlider() {
        engine::Object* o = Box("Slider", {0, 0}, {200, 20});
        // Box puts the pivot at the bottom-left. With the pivot in the middle, the next position
        // is the slider's centre, and the bar covers x from 200 to 400 and y from 190 to 210.
        o->Rect().SetPivot({0.5f, 0.5f});
        o->Rect().SetAnchoredPosition({300, 200});
        o->AddComponent<Image>();
        engine::Object* area = world().CreateObject("Handle Slide Area", o);
        area->Rect().Stretch();
        engine::Object* handle = world().CreateObject("Handle", area);
        // Both horizontal anchors are 0, so 20 is the full width; the vertical anchors span the
        // area, so 0 adds nothing to its height.
        handle->Rect().SetSizeDelta({20, 0});
        handle->Rect().SetAnchors({0, 0}, {0, 1});
        handle->AddComponent<Image>();
        engine::Object* fill = world().CreateObject("Fill", o);
        fill->Rect().Stretch();
        // The fill covers the bar, so it is kept out of pointer hits.
        fill->AddComponent<Image>()->SetRaycastTarget(false);
        auto* s = o->AddComponent<Slider>();
        s->SetHandleRect(handle);
        s->SetFillRect(fill);
        return s;
    }
};

TEST_F(WidgetTest, SliderValueAndHandlePositionFollowEachOther) {
    Slider* s = MakeSlider();
    s->SetMaxValue(10);
    std::vector<float> changes;
    s->OnValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    s->SetValue(2.5f);
    engine::Object* handle = s->HandleRect();
    // The value is shown as an anchor: 2.5 of 10 puts the handle, and the right end of the fill,
    // at 0.25.
    EXPECT_FLOAT_EQ(handle->Rect().AnchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(s->FillRect()->Rect().AnchorMax().x, 0.25f);
    auto c = handle->Rect().WorldCorners();
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 200 + 50, 1e-3);  // a quarter along the 200-wide track

    // Switching this on rounds the present value at once, and that counts as a change with its own
    // event.
    s->SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(s->Value(), 3.0f);  // 2.5 rounds to a whole number
    s->SetValue(99);
    EXPECT_FLOAT_EQ(s->Value(), 10.0f);
    s->SetValue(10);  // no change, no event
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 3.0f, 10.0f}));
    // The handle still has to move to the start; only the event is left out.
    s->SetValueWithoutNotify(0);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(handle->Rect().AnchorMin().x, 0.0f);
}

TEST_F(WidgetTest, SliderFollowsPressAndDragAndReportsGrabAndRelease) {
    Slider* s = MakeSlider();
    std::vector<std::string> events;
    s->OnPointerPressed.Subscribe([&] { events.push_back("down"); });
    s->OnPointerReleased.Subscribe([&] { events.push_back("up"); });
    // Values are logged as hundredths, so they can be compared in one list with the press and
    // release.
    s->OnValueChanged.Subscribe(
        [&](float v) { events.push_back(std::to_string(static_cast<int>(v * 100))); });
    tw.Input().PrimaryDown(Screen({250, 200}));  // a quarter along
    tw.Step();
    EXPECT_NEAR(s->Value(), 0.25f, 1e-3);
    tw.Input().PointerMoved(Screen({350, 230}));  // off the bar vertically: still dragging
    tw.Step();
    EXPECT_NEAR(s->Value(), 0.75f, 1e-3);
    // The move and the release fall in the same frame. The move must be handled first, as the list
    // below has "100" before "up", and a point far past the end gives 1.
    tw.Input().PointerMoved(Screen({900, 200}));
    tw.Input().PrimaryUp(Screen({900, 200}));
    tw.Step();
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "25", "75", "100", "up"}));

    s->SetInteractable(false);
    // If the slider still reacted, this press near the left end would bring it to about 0.05.
    tw.Click(Screen({210, 200}));
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
}

TEST_F(WidgetTest, RotatedSliderReadsAlongItsOwnAxis) {
    Slider* s = MakeSlider();
    s->GetObject()->Rect().SetRotation(90);  // now runs bottom to top through (300, 200)
    // Turned by 90 degrees, the bar covers y from 100 to 300, so 150 gives 50 / 200 = 0.25.
    EXPECT_NEAR(s->ValueAtScreenPoint(Screen({300, 150})), 0.25f, 1e-3);
    // The 10 units sideways do not count; only the height does: 180 / 200 = 0.9.
    EXPECT_NEAR(s->ValueAtScreenPoint(Screen({310, 280})), 0.9f, 1e-3);
    tw.Click(Screen({300, 250}));
    EXPECT_NEAR(s->Value(), 0.75f, 1e-3);
}

TEST_F(WidgetTest, ClonedWidgetsReferToTheirOwnParts) {
    // Checked when compiling, so a member that cannot be copied shows up here rather than when a
    // template is cloned.
    static_assert(std::is_copy_constructible_v<Slider> && std::is_copy_constructible_v<Toggle> &&
                  std::is_copy_constructible_v<InputField> && std::is_copy_constructible_v<Text> &&
                  std::is_copy_constructible_v<Animator>);
    Slider* templateSlider = MakeSlider();
    // Template and copy lie in the same place, so only one of them may be active when the click
    // comes.
    templateSlider->GetObject()->SetActive(false);  // a template, as scenes keep them
    engine::Object* copy = world().Clone(templateSlider->GetObject(), root);
    copy->SetActive(true);
    auto* s = copy->GetComponent<Slider>();
    ASSERT_NE(s, nullptr);
    // The copied component must point at the copy's own children. If it kept the template's,
    // setting a value would move a handle that nobody sees.
    EXPECT_EQ(s->HandleRect(), copy->Find("Handle Slide Area/Handle"));
    EXPECT_EQ(s->FillRect(), copy->Find("Fill"));
    s->SetValue(0.5f);
    EXPECT_FLOAT_EQ(s->HandleRect()->Rect().AnchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(templateSlider->HandleRect()->Rect().AnchorMin().x, 0.0f);
    tw.Click(Screen({350, 200}));
    EXPECT_NEAR(s->Value(), 0.75f, 1e-3);
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Image* back = ImageBox("Toggle", {0, 0}, {40, 40});
    Image* check = ImageBox("Check", {5, 5}, {30, 30}, back->GetObject());
    // The check mark covers the middle of the toggle, where the clicks land, so it must let them
    // through.
    check->SetRaycastTarget(false);
    auto* t = back->GetObject()->AddComponent<Toggle>();
    t->SetCheckGraphic(check);
    std::vector<bool> changes;
    t->OnValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
    // The toggle starts off, and being given the graphic is enough to hide it, without a click or
    // a frame.
    EXPECT_FALSE(check->IsEnabled());
    ClickAt({20, 20});
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    ClickAt({20, 20});
    t->SetIsOnWithoutNotify(true);
    // Only the two clicks are recorded; the silent change to on adds no third entry.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

class InputFieldTest : public WidgetTest {
  protected:
    // The field covers x from 100 to 400 and y from 100 to 140; the tests click inside or outside
    // that area to give or take focus. Both texts stretch over the field, and the subscribers
    // record into the fixture's vectors.
    InputFieldTest() {
        Image* back = ImageBox("Field", {100, 100}, {300, 40});
        field = back->GetObject()->AddComponent<InputField>();
        engine::Object* textObject = world().CreateObject("Text", back->GetObject());
        textObject->Rect().Stretch();
        label = textObject->AddComponent<Text>();
        engine::Object* placeholderObject = world().CreateObject("Placeholder", back->GetObject());
        placeholderObject->Rect().Stretch();
        placeholder = placeholderObject->AddComponent<Text>();
        placeholder->SetText("Password");
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->OnValueChanged.Subscribe([this](const std::string& s) { changes.push_back(s); });
        field->OnEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
    }
    // Keys queued here are handled at the next step.
    render::Keyboard& Keys() { return UISystem::Get().Renderer().Keys(); }

    InputField* field;
    Text* label;
    Text* placeholder;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, EditsAtTheCaretOnceFocused) {
    Keys().Type("ignored");  // nothing is focused yet
    tw.Step();
    // The early typing is dropped, not kept for later, since it does not turn up after the field
    // gains focus either.
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(placeholder->IsEnabled());

    ClickAt({200, 120});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(UISystem::Get().Renderer().IsTextInputActive());
    Keys().Type("hélo");
    // The caret goes from the end to just before the "o", so the next "l" is inserted there.
    Keys().Press(render::EditKey::Left);
    Keys().Type("l");
    tw.Step();
    EXPECT_EQ(field->GetText(), "héllo");
    EXPECT_EQ(label->GetText(), "héllo");
    EXPECT_FALSE(placeholder->IsEnabled());
    // Home and Delete take the "h" away, then End and two Backspaces take "o" and one "l", which
    // leaves "él".
    Keys().Press(render::EditKey::Home);
    Keys().Press(render::EditKey::Delete);
    Keys().Press(render::EditKey::End);
    Keys().Press(render::EditKey::Backspace);
    Keys().Press(render::EditKey::Backspace);
    tw.Step();
    EXPECT_EQ(field->GetText(), "él");
    // The keys of one step are reported together: two steps with edits make two events, with no
    // values in between.
    EXPECT_EQ(changes, (std::vector<std::string>{"héllo", "él"}));

    // A press elsewhere ends editing; typing then goes nowhere.
    ClickAt({600, 500});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(UISystem::Get().Renderer().IsTextInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"él"}));
    Keys().Type("x");
    tw.Step();
    EXPECT_EQ(field->GetText(), "él");
}

TEST_F(InputFieldTest, PasswordShowsOneMaskPerCharacterAndNoTags) {
    field->SetContentType(InputField::ContentType::Password);
    // Seven characters but eight bytes in UTF-8, because of the "ä". The seven stars below show
    // that characters are counted.
    field->SetText("pä<b>ss");
    EXPECT_EQ(label->GetText(), "*******");
    EXPECT_EQ(label->PlainText(), "*******");
    field->SetContentType(InputField::ContentType::Standard);
    EXPECT_EQ(label->PlainText(), "pä<b>ss");  // shown literally, not as bold
}

TEST_F(InputFieldTest, CharacterLimitEnterAndInteractable) {
    field->SetCharacterLimit(4);
    // Focus can be given directly, without a click.
    field->Focus();
    Keys().Type("abcdef");
    tw.Step();
    // Typing past the limit is cut off, and the first four characters are kept.
    EXPECT_EQ(field->GetText(), "abcd");
    Keys().Press(render::EditKey::Submit);
    tw.Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));

    field->SetInteractable(false);
    // The same click gives focus in the editing test, so here it is the setting that prevents it.
    ClickAt({200, 120});
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(WidgetTest, AnimatorMovesBetweenItsTwoStates) {
    engine::Object* panel = Box("Toast", {0, -100}, {300, 60});
    auto* a = panel->AddComponent<Animator>();
    a->SetStates({{0, -100}, {1, 1}}, {{0, 20}, {1, 1}});
    a->SetDuration(0.5f);
    // The panel rests in the first state until the parameter is set, however many frames pass
    // before that.
    tw.Step();
    EXPECT_EQ(panel->Rect().AnchoredPosition(), (Vec2{0, -100}));
    a->SetBool("isVisible", true);
    EXPECT_TRUE(a->GetBool("isVisible"));
    tw.StepSeconds(0.25);
    // Half of the 0.5 seconds is over, and the middle between -100 and 20 is -40. The easing
    // passes through the middle at half time; the margin allows for frame steps.
    EXPECT_NEAR(panel->Rect().AnchoredPosition().y, -40, 1.0f);  // halfway, eased
    EXPECT_TRUE(a->IsInTransition());
    tw.StepSeconds(0.3);
    // After 0.55 seconds the end is reached exactly, with no overshoot from the extra time.
    EXPECT_EQ(panel->Rect().AnchoredPosition(), (Vec2{0, 20}));
    EXPECT_FALSE(a->IsInTransition());

    // A wrong name is reported and changes nothing, so the real parameter is still true.
    a->SetBool("visible", false);
    EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Warning, "has no parameter \"visible\""));
    EXPECT_TRUE(a->GetBool("isVisible"));
}

}  // namespace
}  // namespace cueplay::ui
