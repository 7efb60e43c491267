#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/AppController.h"
#include "platform/ui/Canvas.h"
#include "playback/InteractiveController.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/activities/ModuleFixture.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::activities::testing {

// A module packed into a bundle and run on the application's own activity screen by its own
// interactive controller, in a training or a test run, on a letterboxed screen. The learner acts
// through the world's input queue at screen pixels: mouse presses and moves, or touches, which
// reach the activities through hit-testing and the controller's per-frame update. Steps without
// video open their question at once.
class RunFixture : public ModuleFixture {
  protected:
    // 16:9: the 854 x 520 design shows with side borders 49 pixels wide.
    static constexpr engine::ScreenInfo WIDE{1280, 720};

    void SetUp() override {
        ModuleFixture::SetUp();
        realScene = true;
        screenSize = WIDE;
    }

    // Starts the run: the activity scene is loaded again around the built module, as the start
    // screen does, and the controller opens the first activity.
    void StartRun(core::AppState state) {
        if (!tw->World().Scenes().IsRegistered("ModuleScene"))
            tw->World().Scenes().Register("ModuleScene",
                                          [](engine::World& w) { w.CreateObject("ModuleScreen"); });
        engine::Handle<playback::InteractiveController> before(Controller());
        core::AppController::Instance().SetAppState(state);
        ASSERT_TRUE(
            tw->StepUntil([&] { return !before && Controller() && Controller()->CurrentActivity(); }, 600))
            << tw->DumpTree();
        tw->Step(2);
    }

    playback::InteractiveController* Controller() const {
        playback::ActivityUI* ui = playback::ActivityUI::Instance();
        return ui ? ui->GetObject()->GetComponent<playback::InteractiveController>() : nullptr;
    }
    ActivityBase* Current() const { return Controller() ? Controller()->CurrentActivity() : nullptr; }

    // Steps until the controller has moved past activity `from` (the toast of its end has gone).
    bool StepToNextActivity(ActivityBase* from, int maxFrames = 1200) {
        return tw->StepUntil([&] { return Current() != from; }, maxFrames);
    }

    // Screen pixels of a lesson point, and the middle of an object as drawn.
    Vec2 ScreenAt(float xmlX, float xmlY) const {
        return ui::Canvas::MappingFor(screenSize.width, screenSize.height)
            .ToScreen(widgets::CoordsUtils::XMLToUICoords({xmlX, xmlY}));
    }
    static Vec2 ScreenOf(const Object& o) {
        auto corners = ui::Canvas::ScreenCorners(o);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // The lesson point under an object's middle, as the learner sees it.
    static Vec2 XMLOf(const Object& o) {
        engine::Vec2Int xml = widgets::CoordsUtils::ScreenToXMLCoords(ScreenOf(o));
        return {static_cast<float>(xml.x), static_cast<float>(xml.y)};
    }

    void MouseClick(Vec2 at) {
        tw->Input().PointerMoved(at);
        tw->Click(at);
    }
    // Pressed at `from`, carried in `moves` frames to `to`, let go there.
    void MouseDrag(Vec2 from, Vec2 to, int moves = 6) {
        tw->Input().PointerMoved(from);
        tw->Input().PrimaryDown(from);
        tw->Step();
        for (int k = 1; k <= moves; ++k) {
            tw->Input().PointerMoved(from +
                                     (to - from) * (static_cast<float>(k) / static_cast<float>(moves)));
            tw->Step();
        }
        tw->Input().PrimaryUp(to);
        tw->Step();
    }
    void TouchDrag(int finger, Vec2 from, Vec2 to, int moves = 6) {
        tw->Input().TouchDown(finger, from);
        tw->Step();
        for (int k = 1; k <= moves; ++k) {
            tw->Input().TouchMoved(finger,
                                   from + (to - from) * (static_cast<float>(k) / static_cast<float>(moves)));
            tw->Step();
        }
        tw->Input().TouchUp(finger, to);
        tw->Step();
    }
    void MouseHold(Vec2 at, double seconds) {
        tw->Input().PointerMoved(at);
        tw->Input().PrimaryDown(at);
        tw->Step();
        tw->StepSeconds(seconds);
        tw->Input().PrimaryUp(at);
        tw->Step();
    }
    void ClickSubmit() { MouseClick(ScreenOf(*Prefabs().SubmitButton()->GetObject())); }

    // What the feedback toast says once it says `expected` (a toast that replaces another one
    // waits for it to slide away), or after two seconds; trailing line breaks dropped.
    std::string ToastSays(const std::string& expected) {
        std::string text;
        tw->StepUntil(
            [&] {
                Object* message = Toast().GetObject()->Find("Message");
                text = message ? message->GetComponent<ui::Text>()->GetText() : std::string();
                while (!text.empty() && text.back() == '\n')
                    text.pop_back();
                return text == expected;
            },
            120);
        return text;
    }

    // The test attempt the run records its responses in.
    static const std::vector<bool>& Responses() {
        return scoring::SuspendData::Instance()->LastAttempt->Responses;
    }
};

}  // namespace cueplay::activities::testing
