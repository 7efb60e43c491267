#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEvents.h"
#include "tests/platform/ui/UiFixture.h"

namespace cueplay::ui {
namespace {

using engine::Vec2;

class EventSystemTest : public testing::UiTest {
  protected:
    EventSystemTest() : UiTest(1920, 1080) {}

    // Records every pointer event an object receives as "name:event".
    PointerEvents* Record(engine::Object* o) {
        auto* e = o->AddComponent<PointerEvents>();
        std::string name = o->Name();
        e->OnEnter.Subscribe([this, name](const PointerEventData&) { log.push_back(name + ":enter"); });
        e->OnExit.Subscribe([this, name](const PointerEventData&) { log.push_back(name + ":exit"); });
        e->OnDown.Subscribe([this, name](const PointerEventData&) { log.push_back(name + ":down"); });
        e->OnUp.Subscribe([this, name](const PointerEventData&) { log.push_back(name + ":up"); });
        e->OnClick.Subscribe([this, name](const PointerEventData&) { log.push_back(name + ":click"); });
        return e;
    }

    Graphic* HitAt(Vec2 canvasPoint) { return EventSystem::Raycast(UISystem::Get(), Screen(canvasPoint)); }

    std::vector<std::string> log;
};

TEST_F(EventSystemTest, RaycastPicksTheTopmostTargetAndSkipsNonTargetsAndInactiveBranches) {
    Image* back = ImageBox("Back", {0, 0}, {400, 400});
    Image* front = ImageBox("Front", {100, 100}, {100, 100});
    engine::Object* group = Box("Group", {0, 0}, {854, 520});
    Image* overlay = ImageBox("Overlay", {150, 150}, {20, 20}, group);
    EXPECT_EQ(HitAt({160, 160}), overlay);  // last drawn wins
    EXPECT_EQ(HitAt({120, 120}), front);
    EXPECT_EQ(HitAt({50, 50}), back);
    EXPECT_EQ(HitAt({500, 500}), nullptr);

    group->SetActive(false);
    EXPECT_EQ(HitAt({160, 160}), front);
    front->SetRaycastTarget(false);
    EXPECT_EQ(HitAt({160, 160}), back);
    back->SetEnabled(false);
    EXPECT_EQ(HitAt({160, 160}), nullptr);
}

TEST_F(EventSystemTest, MouseGetsEnterExitPressReleaseClickOnTheTopmostTarget) {
    engine::Object* panel = ImageBox("Panel", {0, 0}, {400, 400})->GetObject();
    engine::Object* item = ImageBox("Item", {100, 100}, {100, 100}, panel)->GetObject();
    Record(panel);
    Record(item);
    MoveTo({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Item:enter"}));
    log.clear();
    ClickAt({150, 150});
    // Press and click go to the topmost target only; its parent already counts as hovered.
    EXPECT_EQ(log, (std::vector<std::string>{"Item:down", "Item:up", "Item:click"}));
    log.clear();
    MoveTo({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Item:exit"}));
    log.clear();
    MoveTo({600, 450});
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:exit"}));
}

TEST_F(EventSystemTest, ReleasingElsewhereIsNoClick) {
    engine::Object* a = ImageBox("A", {0, 0}, {100, 100})->GetObject();
    ImageBox("B", {200, 0}, {100, 100});
    Record(a);
    tw.Input().PrimaryDown(Screen({50, 50}));
    tw.Step();
    tw.Input().PrimaryUp(Screen({250, 50}));
    tw.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "A:up"}));
}

TEST_F(EventSystemTest, TouchesPressAndClickLikeTheMouse) {
    engine::Object* a = ImageBox("A", {0, 0}, {100, 100})->GetObject();
    Record(a);
    tw.Input().TouchDown(0, Screen({50, 50}));
    tw.Step();
    tw.Input().TouchUp(0, Screen({50, 50}));
    tw.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

TEST_F(EventSystemTest, ADisabledButtonIgnoresInputAndStillCoversWhatIsBehind) {
    auto* behind = ImageBox("Behind", {0, 0}, {200, 200})->GetObject()->AddComponent<Button>();
    Image* face = ImageBox("Button", {50, 50}, {100, 100});
    auto* button = face->GetObject()->AddComponent<Button>();
    int clicks = 0;
    int behindClicks = 0;
    button->OnClick.Subscribe([&] { ++clicks; });
    behind->OnClick.Subscribe([&] { ++behindClicks; });
    ClickAt({100, 100});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    ClickAt({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behindClicks, 0);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
    tw.StepSeconds(button->Colors().fadeDuration);
    EXPECT_EQ(face->Tint(), button->Colors().disabled);

    ClickAt({10, 10});
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(EventSystemTest, ButtonTintFollowsHoverAndPress) {
    Image* face = ImageBox("Button", {0, 0}, {100, 100});
    auto* button = face->GetObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.fadeDuration = 0;
    colors.highlighted = engine::Color::Rgba8(255, 0, 0);
    colors.pressed = engine::Color::Rgba8(0, 255, 0);
    button->SetColors(colors);
    EXPECT_EQ(face->Tint(), colors.normal);
    MoveTo({50, 50});
    EXPECT_EQ(face->Tint(), colors.highlighted);
    tw.Input().PrimaryDown(Screen({50, 50}));
    tw.Step();
    EXPECT_EQ(face->Tint(), colors.pressed);
    tw.Input().PrimaryUp(Screen({50, 50}));
    tw.Step();
    EXPECT_EQ(face->Tint(), colors.highlighted);
    EXPECT_EQ(face->GetColor(), engine::Color::White());  // the tint leaves the colour alone
}

TEST_F(EventSystemTest, ClonedButtonsStartWithoutTheTemplatesListeners) {
    auto* button = ImageBox("Template", {0, 0}, {100, 100})->GetObject()->AddComponent<Button>();
    int templateClicks = 0;
    button->OnClick.Subscribe([&] { ++templateClicks; });
    engine::Object* copy = world().Clone(button->GetObject(), root);
    copy->Rect().SetAnchoredPosition({300, 0});
    auto* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->TargetGraphic(), copy->GetComponent<Image>());
    int copyClicks = 0;
    copied->OnClick.Subscribe([&] { ++copyClicks; });
    ClickAt({350, 50});
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(templateClicks, 0);
}

}  // namespace
}  // namespace cueplay::ui
