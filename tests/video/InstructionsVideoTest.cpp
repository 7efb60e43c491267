/*
 * Plays an instructions video on a scripted player and checks what leaving it does to the app's
 * progress, state and loaded scene. The fixture builds a scene whose controller gets its video
 * name and address from two lambdas, and it records each scene load so that tests can count them.
 * Tests move the player's time and the world's frames separately, since an advance of the player
 * is acted on in the frame that follows.
 */
#include "video/InstructionsVideoController.h"

#include <gtest/gtest.h>

#include "core/AppController.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/ui/Canvas.h"
#include "scoring/SuspendData.h"
#include "tests/support/TestWorld.h"

namespace cueplay::video {
namespace {

using core::AppController;
using core::AppProgress;
using core::AppState;

class InstructionsVideoTest : public ::testing::Test {
  protected:
    void Make(const std::string& lessonVideo) {
        auto& w = world->World();
        w.Scenes().Register("ModuleScene", [](engine::World& world) { world.CreateObject("ModuleScreen"); });
        w.Scenes().OnSceneLoaded.Subscribe([this](const std::string& name) { loaded.push_back(name); });
        engine::Object* root = w.CreateObject("InstructionsScene");
        root->AddComponent<ui::Canvas>();
        engine::Object* playerObject = w.CreateObject("VideoPlayer", root);
        player = playerObject->AddComponent<media::FakeMediaPlayer>();
        player->GetScript().durationMs = 6000;
        auto* video = playerObject->AddComponent<StreamVideoController>();
        video->SetPlayer(player);
        controller = root->AddComponent<InstructionsVideoController>();
        controller->SetVideoController(video);
        // The first source gives the lesson's video name, the second turns the chosen name into a
        // location, so "instructions" ends up as a path ending in instructions_new.mp4.
        controller->SetSources(
            {[lessonVideo] { return lessonVideo; },
             [](const std::string& name) { return "http://host/videos/pump/" + name + "_new.mp4"; }});
        world->Step(2);
    }
    // Until the end, or until the scene that held the player has gone.
    void PlayToTheEnd() {
        // Leaving for the module screen destroys the player, so the loop watches a handle instead
        // of trusting the raw pointer. 70 rounds of 100 ms make 7000 ms, enough to pass the 6000
        // ms video even from its start.
        engine::Handle<media::FakeMediaPlayer> alive(player);
        for (int i = 0; i < 70 && alive; ++i) {
            player->AdvanceMs(100);
            world->Step();
        }
    }

    std::unique_ptr<cueplay::testing::TestWorld> world = std::make_unique<cueplay::testing::TestWorld>();
    media::FakeMediaPlayer* player = nullptr;
    InstructionsVideoController* controller = nullptr;
    std::vector<std::string> loaded;
};

TEST_F(InstructionsVideoTest, PlaysTheLessonsVideoOrTheDefaultOnceWithoutLooping) {
    // A name of only whitespace counts as no name and falls back to the default, just like an
    // empty one.
    struct Case {
        const char* lesson;
        const char* played;
    } cases[] = {{"", "instructions"}, {"  \t", "instructions"}, {"pump_intro", "pump_intro"}};
    for (const Case& c : cases) {
        EXPECT_EQ(InstructionsVideoController::VideoName(c.lesson), c.played) << "'" << c.lesson << "'";
    }
    Make("");
    EXPECT_EQ(player->OpenedLocation(), "http://host/videos/pump/instructions_new.mp4");
    EXPECT_TRUE(player->OpenedWithAutoPlay());
    EXPECT_FALSE(player->IsLooping());
}

TEST_F(InstructionsVideoTest, TheEndOfTheVideoRecordsTheInstructionsAndReturnsToTheModuleScreenOnce) {
    Make("");
    scoring::SuspendData::InitializeDefault();
    PlayToTheEnd();
    // Extra frames give a repeated end the chance to show itself: a second return would add
    // another "ModuleScene" to the list compared below.
    world->Step(3);
    EXPECT_EQ(AppController::Instance().GetAppProgress(), AppProgress::InstructionsCompleted);
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ModuleScreen);
    EXPECT_EQ(loaded, std::vector<std::string>{"ModuleScene"});
    EXPECT_EQ(scoring::SuspendData::Instance()->Progress, 1);
}

TEST_F(InstructionsVideoTest, BackBeforeTheEndLeavesWithoutRecordingAndAFurtherProgressIsKept) {
    struct Case {
        bool backKey;  // else the back button
        AppProgress before;
        bool playToEnd;
        AppProgress after;
    } cases[] = {
        {true, AppProgress::Initial, false, AppProgress::Initial},
        {false, AppProgress::Initial, false, AppProgress::Initial},
        {false, AppProgress::TrainingCompleted, true, AppProgress::TrainingCompleted},
    };
    for (const Case& c : cases) {
        loaded.clear();
        // Destroys the old world before the next is built. Assigning alone would construct the new
        // one while the old was still alive.
        world.reset();
        world = std::make_unique<cueplay::testing::TestWorld>();
        Make("");
        scoring::SuspendData::InitializeDefault();
        // The controller is reached through a shared instance, so each case sets its own starting
        // progress instead of relying on what the previous one left.
        AppController::Instance().SetAppProgress(c.before);
        // Stops a third of the way in, at 2000 of 6000 ms. The case that plays on needs 40 more
        // rounds of 100 ms.
        player->AdvanceMs(2000);
        world->Step();
        if (c.playToEnd) {
            PlayToTheEnd();
        } else if (c.backKey) {
            world->Input().EscapePressed();
            world->Step();
        } else {
            controller->Back();
        }
        world->Step(3);
        EXPECT_EQ(AppController::Instance().GetAppProgress(), c.after);
        EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ModuleScreen);
        EXPECT_EQ(loaded.size(), 1u);
    }
}

}  // namespace
}  // namespace cueplay::video
