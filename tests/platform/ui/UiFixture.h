#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace cueplay::ui::testing {

// A headless world with one canvas on a screen of the design size, and helpers to place
// rectangles and click at canvas points.
class UiTest : public ::testing::Test {
  protected:
    explicit UiTest(int width = 854, int height = 520) {
        world().Screen().width = width;
        world().Screen().height = height;
        root = world().CreateObject("Canvas");
        canvas = root->AddComponent<Canvas>();
    }

    engine::World& world() { return tw.World(); }

    // A fixed-size rectangle whose bottom-left corner is at `pos` in its parent (canvas units).
    engine::Object* Box(const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                        engine::Object* parent = nullptr) {
        engine::Object* o = world().CreateObject(name, parent ? parent : root);
        o->Rect().SetAnchors({0, 0}, {0, 0});
        o->Rect().SetPivot({0, 0});
        o->Rect().SetAnchoredPosition(pos);
        o->Rect().SetSizeDelta(size);
        return o;
    }

    Image* ImageBox(const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    engine::Object* parent = nullptr) {
        return Box(name, pos, size, parent)->AddComponent<Image>();
    }

    engine::Vec2 Screen(engine::Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
    void ClickAt(engine::Vec2 canvasPoint) { tw.Click(Screen(canvasPoint)); }
    void MoveTo(engine::Vec2 canvasPoint) {
        tw.Input().PointerMoved(Screen(canvasPoint));
        tw.Step();
    }

    cueplay::testing::TestWorld tw;
    engine::Object* root = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace cueplay::ui::testing
