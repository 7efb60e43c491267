#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "platform/render/PixelSearch.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "skin/base/UIGraphicGroup.h"
#include "tests/screens/DrawnFrame.h"
#include "tests/support/TestWorld.h"

namespace cueplay::skin {
namespace {

using engine::Color;
using engine::Object;

// A group over a white screen: a black bar drawn whole and one drawn at half its alpha, and a
// nested group of its own. Frames of an eighth of a second, so a fade's quarter falls on a frame.
class UIGraphicGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = screens::drawn::InMemory(854, 520);
        ASSERT_TRUE(renderer);
        engine::World& w = tw.World();
        Object* root = w.CreateObject("Root");
        root->AddComponent<ui::Canvas>();
        Object* back = Area(root, "White", {0, 0}, {1, 1});
        back->AddComponent<ui::Image>()->SetColor(Color::White());
        Object* branch = Area(root, "Controls", {0, 0}, {1, 1});
        group = branch->AddComponent<UIGraphicGroup>();
        solid = Bar(branch, "Solid", 0.0f, 1.0f);
        half = Bar(branch, "Half", 0.25f, 0.5f);
        Object* nestedObject = Area(branch, "Nested", {0.5f, 0}, {0.75f, 1});
        nested = nestedObject->AddComponent<UIGraphicGroup>();
        inner = Bar(nestedObject, "Inner", 0.0f, 0.6f);
        for (ui::Image* image : {solid, half, inner})
            image->SetRaycastTarget(false);
        tw.Step();
    }

    Object* Area(Object* parent, const std::string& name, engine::Vec2 min, engine::Vec2 max) {
        Object* o = tw.World().CreateObject(name, parent);
        o->Rect().SetAnchors(min, max);
        o->Rect().SetSizeDelta({0, 0});
        o->Rect().SetAnchoredPosition({0, 0});
        return o;
    }

    ui::Image* Bar(Object* parent, const std::string& name, float left, float alpha) {
        Object* o = Area(parent, name, {left, 0}, {left + 0.25f, 1});
        auto* image = o->AddComponent<ui::Image>();
        image->SetColor({0, 0, 0, alpha});
        return image;
    }

    // How dark the bar at `fraction` of the width is drawn: 0 white, 1 black.
    float Darkness(float fraction) {
        renderer->RequestCapture();
        tw.Step();
        auto frame = renderer->CapturedFrame();
        auto rgb = render::PixelSearch::RgbAt(*frame, {fraction * frame->Width(), frame->Height() * 0.5f});
        return rgb ? 1.0f - ((*rgb >> 16) & 0xff) / 255.0f : -1.0f;
    }

    cueplay::testing::TestWorld tw{0.125};
    render::SdlRenderer* renderer = nullptr;
    UIGraphicGroup* group = nullptr;
    UIGraphicGroup* nested = nullptr;
    ui::Image* solid = nullptr;
    ui::Image* half = nullptr;
    ui::Image* inner = nullptr;
};

TEST_F(UIGraphicGroupTest, EachPartKeepsItsOwnTransparencyInProportion) {
    const float tolerance = 2.5f / 255.0f;
    group->SetAlphaMultiplier(0.5f);
    EXPECT_NEAR(Darkness(0.125f), 0.5f, tolerance);
    EXPECT_NEAR(Darkness(0.375f), 0.25f, tolerance) << "half as visible as its neighbour, as before";
    EXPECT_NEAR(Darkness(0.53f), 0.6f, tolerance) << "a nested group's parts are its own";
    group->SetAlphaMultiplier(1.0f);
    EXPECT_NEAR(Darkness(0.375f), 0.5f, tolerance) << "back to its own alpha";
    EXPECT_FLOAT_EQ(half->Alpha(), 0.5f);

    for (auto [written, stored] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}}) {
        group->SetAlphaMultiplier(written);
        EXPECT_FLOAT_EQ(group->AlphaMultiplier(), stored) << written;
    }
    EXPECT_FLOAT_EQ(solid->Alpha(), 0.3f);
    EXPECT_FLOAT_EQ(inner->Alpha(), 0.6f);
}

TEST_F(UIGraphicGroupTest, AFadeIsSmoothAndEndsOnce) {
    int ends = 0;
    group->_onFadeEnd.Subscribe([&] { ++ends; });
    group->FadeToAlpha(0.0f, 0.5f);
    // Each frame shows the fade at the time elapsed before it: 0, 1/8, 1/4, 3/8, then the end.
    const float expected[] = {1.0f, 0.84375f, 0.5f, 0.15625f, 0.0f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(Darkness(0.125f), expected[i], 2.5f / 255.0f) << "frame " << i;
        EXPECT_EQ(ends, i + 1 == std::size(expected) ? 1 : 0) << "frame " << i;
    }
    tw.Step(4);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(group->IsFading());

    group->SetRaycastTargetFlag(true);
    EXPECT_TRUE(half->IsRaycastTarget());
    EXPECT_FALSE(inner->IsRaycastTarget());
    // A fade of no length lands at once, and a new fade replaces one under way.
    group->FadeToAlpha(1.0f, 10.0f);
    tw.Step(2);
    group->FadeToAlpha(0.7f, 0.0f);
    tw.Step();
    EXPECT_FLOAT_EQ(group->AlphaMultiplier(), 0.7f);
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace cueplay::skin
