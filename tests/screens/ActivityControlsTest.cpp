// The activity screen's controls as the learner meets them: drawn by the software renderer in a
// 16:9 window (borders and scale included), found in the drawn frame, and pressed through the
// event system's hit-testing. The seek bar answers a press anywhere on its track and a drag from
// there; a video-choice question shows at a glance which clip is chosen and which was judged wrong.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/PixelSearch.h"
#include "platform/ui/Slider.h"
#include "playback/InteractiveController.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/SceneKit.h"
#include "skin/base/UISkin.h"
#include "tests/screens/DrawnFrame.h"
#include "tests/support/TestWorld.h"
#include "video/StreamVideoController.h"
#include "video/StreamVideoUI.h"
#include "video/VideoButtonControl.h"

namespace cueplay::screens {
namespace {

using engine::Vec2;
using render::PixelSearch;

constexpr uint32_t TRACK = 0x5b6778;  // the seek bar's track, right of the knob
constexpr uint32_t FILL = 0x2f6fde;   // the played part, left of it

uint32_t Hex(engine::Color c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// The knob and the verdict glyphs: white, or the light grey of a pressed tint.
bool Light(std::optional<uint32_t> rgb) {
    return rgb && ((*rgb >> 16) & 0xff) >= 0xc0 && ((*rgb >> 8) & 0xff) >= 0xc0 && (*rgb & 0xff) >= 0xc0;
}

// A clip's picture under the play overlay's veil.
uint32_t Dimmed(uint32_t rgb) {
    const float a = 110.0f / 255.0f;
    const uint32_t veil = 0x0b1118;
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        float c = ((rgb >> shift) & 0xff) * (1 - a) + ((veil >> shift) & 0xff) * a;
        out |= static_cast<uint32_t>(std::lround(c)) << shift;
    }
    return out;
}

class ActivityControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
            return o.AddComponent<media::FakeMediaPlayer>();
        };
        renderer = drawn::InMemory(1280, 720);
        ASSERT_TRUE(renderer);
        tw.World().Scenes().Register(ACTIVITY_SCENE, BuildActivityScene);
        tw.World().Scenes().LoadSceneAsync(ACTIVITY_SCENE);
        tw.Step(3);
        shell = playback::ActivityUI::Instance();
        ASSERT_TRUE(shell && shell->PlayerManager() && shell->VideoUI() && shell->VideoPlayer());
        Point({2, 2});
    }

    void Point(Vec2 p) {
        tw.Input().PointerMoved(p);
        tw.Step();
    }

    void Click(Vec2 p) {
        tw.Input().PointerMoved(p);
        tw.Click(p);
        tw.Step();
    }

    std::shared_ptr<const render::Texture> Frame() { return drawn::Frame(tw, *renderer); }

    // A ten-second plain video playing in the full-screen layout, its controls shown.
    video::StreamVideoController* PlayPlainVideo() {
        shell->PlayerManager()->ShowFullscreenPlayer();
        shell->VideoUI()->ShowControls();
        video::StreamVideoController* video = shell->VideoPlayer();
        video->LoadVideo("/videos/pump/intro_new.mp4", true, false);
        tw.Step(3);
        EXPECT_TRUE(video->IsPlaying());
        return video;
    }

    ui::Slider* SeekSlider() {
        return shell->VideoUI()->GetObject()->Find("SeekSlider")->GetComponent<ui::Slider>();
    }

    // Where the track shows right of the knob, as drawn.
    engine::Rect DrawnTrack() {
        auto frame = Frame();
        std::optional<render::ColorRegion> track = PixelSearch::LargestRegion(*frame, TRACK, 2);
        EXPECT_TRUE(track);
        if (!track)
            return {};
        EXPECT_GT(track->bounds.width, 20 * track->bounds.height) << "a thin bar along the bottom";
        return track->bounds;
    }

    // The knob is drawn where the learner let go, with the played part left of it and the rest
    // of the track right of it; the video stands where the knob does.
    void ExpectKnobAt(Vec2 p, const video::StreamVideoController& video) {
        auto frame = Frame();
        EXPECT_TRUE(Light(PixelSearch::RgbAt(*frame, p))) << "the knob under the pointer";
        EXPECT_EQ(PixelSearch::RgbAt(*frame, p + Vec2{-24, 0}), FILL);
        EXPECT_EQ(PixelSearch::RgbAt(*frame, p + Vec2{24, 0}), TRACK);
        EXPECT_NEAR(video.Time(), SeekSlider()->NormalizedValue() * video.Duration(), 0.02);
    }

    cueplay::testing::TestWorld tw;
    render::SdlRenderer* renderer = nullptr;
    playback::ActivityUI* shell = nullptr;
};

TEST_F(ActivityControlsTest, APressAnywhereOnTheSeekBarsTrackJumpsThere) {
    video::StreamVideoController* video = PlayPlainVideo();
    engine::Rect track = DrawnTrack();
    for (float along : {0.75f, 0.2f}) {
        Vec2 p{track.x + along * track.width, track.y + track.height * 0.5f};
        Click(p);
        SCOPED_TRACE(along);
        ExpectKnobAt(p, *video);
        EXPECT_NEAR(video->Time(), 10.0f * along, 0.5f) << "as far along the video as along the track";
        EXPECT_TRUE(video->IsPlaying()) << "it played before the press, so it plays on";
    }
}

TEST_F(ActivityControlsTest, DraggingFromTheTrackScrubsLikeTheKnob) {
    video::StreamVideoController* video = PlayPlainVideo();
    engine::Rect track = DrawnTrack();
    float y = track.y + track.height * 0.5f;
    Vec2 from{track.x + 0.3f * track.width, y};
    Vec2 to{track.x + 0.85f * track.width, y};
    tw.Input().PointerMoved(from);
    tw.Input().PrimaryDown(from);
    tw.Step();
    EXPECT_FALSE(video->IsPlaying()) << "held still while the learner scrubs";
    float grabbed = video->Time();
    for (int i = 1; i <= 6; ++i) {
        tw.Input().PointerMoved(from + (to - from) * (i / 6.0f));
        tw.Step();
    }
    EXPECT_GT(video->Time(), grabbed + 3.0f) << "the picture follows the pointer";
    EXPECT_FALSE(video->IsPlaying());
    tw.Input().PrimaryUp(to);
    tw.Step(2);
    EXPECT_TRUE(video->IsPlaying());
    ExpectKnobAt(to, *video);
}

// The design's colours, and a skin's that differ in every colour a video choice shows.
struct ChoiceColours {
    const char* name;
    engine::Color main, correct, incorrect;
};

std::ostream& operator<<(std::ostream& out, const ChoiceColours& c) {
    return out << c.name;
}

class VideoChoiceLookTest : public ActivityControlsTest,
                            public ::testing::WithParamInterface<ChoiceColours> {};

// How many pixels from `from`, one pixel at a time along `step`, show `rgb`.
int RunOf(const render::Texture& frame, Vec2 from, Vec2 step, uint32_t rgb) {
    int n = 0;
    for (Vec2 p = from;
         PixelSearch::RgbAt(frame, p) && PixelSearch::Near(*PixelSearch::RgbAt(frame, p), rgb, 2);
         p = p + step)
        ++n;
    return n;
}

TEST_P(VideoChoiceLookTest, TheChosenClipAndAWrongOneArePlainToSee) {
    const ChoiceColours& colours = GetParam();
    auto& skin = skin::UISkin::Skin();
    skin.MainColor = colours.main;
    skin.CorrectColor = colours.correct;
    skin.IncorrectColor = colours.incorrect;
    // Three clips, each a flat picture of its own.
    const uint32_t clips[] = {0x8a7f5a, 0x5a8a6a, 0x6a6a8f};
    auto* prefabs = playback::UIPrefabs::Instance();
    auto* controller = shell->GetObject()->GetComponent<playback::InteractiveController>();
    shell->VideoUI()->HideControls();
    prefabs->VideoChoicesBG->SetActive(true);
    shell->PlayerManager()->ShowVideoChoicePlayers(3);
    for (int i = 0; i < 3; ++i) {
        video::VideoButtonControl* b = prefabs->VideoButtons[i].Get();
        b->ResetButton(true);
        b->LoadVideo("/videos/oring/clip" + std::to_string(i) + "_new.mp4", i == 0);
    }
    tw.Step(2);
    for (int i = 0; i < 3; ++i) {
        auto texture = prefabs->VideoButtons[i]->VideoController()->Player()->FrameTexture();
        for (size_t p = 0; p < texture->ByteSize(); p += 4) {
            texture->MutableData()[p] = (clips[i] >> 16) & 0xff;
            texture->MutableData()[p + 1] = (clips[i] >> 8) & 0xff;
            texture->MutableData()[p + 2] = clips[i] & 0xff;
        }
        texture->MarkChanged();
    }
    // The first clip plays chosen; submitted, it is judged wrong (what a wrong submit does), and
    // the learner picks the second where it shows.
    controller->PlayVideoButton(0);
    prefabs->VideoButtons[0]->DisableButton(false);
    auto before = Frame();
    std::optional<render::ColorRegion> second = PixelSearch::LargestRegion(*before, Dimmed(clips[1]), 3);
    ASSERT_TRUE(second) << "the second clip shows (dimmed, waiting to be played)";
    Click(second->centre);
    ASSERT_TRUE(prefabs->VideoButtons[1]->IsSelected());
    Point({2, 2});
    tw.StepSeconds(0.2);  // the button's tints fade over a tenth of a second
    auto frame = Frame();
    drawn::Keep(*frame, std::string("video_choice_") + colours.name + ".png");

    const uint32_t backdrop = Hex(kit::palette::BACKDROP.Resolve());
    // The chosen clip shows undimmed and untinted, in a broad frame of the main colour that
    // stands out from the ground around it.
    std::optional<render::ColorRegion> chosen = PixelSearch::LargestRegion(*frame, clips[1], 2);
    ASSERT_TRUE(chosen) << "the chosen clip shows as it is";
    EXPECT_GT(chosen->pixels, 10000);
    // From the pixel beyond the one the clip's edge shares with the frame.
    Vec2 leftEdge{chosen->bounds.x - 1.5f, chosen->bounds.y + chosen->bounds.height * 0.5f};
    int frameWidth = RunOf(*frame, leftEdge, {-1, 0}, Hex(colours.main));
    EXPECT_GE(frameWidth, 6) << "a frame of about six units (eight pixels) around the clip";
    EXPECT_EQ(PixelSearch::RgbAt(*frame, leftEdge + Vec2{-frameWidth - 1.0f, 0}), backdrop);
    EXPECT_GE(drawn::ContrastRatio(Hex(colours.main), backdrop), 3.0);
    // Below it hangs the tab that says so, beside its word.
    Vec2 bottomEdge{chosen->centre.x - 55, chosen->bounds.y - 1.5f};
    EXPECT_GT(RunOf(*frame, bottomEdge, {0, -1}, Hex(colours.main)), 3 * frameWidth)
        << "the tab below the frame";
    int word = 0;
    for (float x = chosen->centre.x - 30; x < chosen->centre.x + 30; ++x)
        for (float y = bottomEdge.y - frameWidth - 24; y < bottomEdge.y - frameWidth; ++y)
            word += Light(PixelSearch::RgbAt(*frame, {x, y}));
    EXPECT_GT(word, 30) << "the word on the tab";
    for (uint32_t other : {clips[0], clips[2]}) {
        EXPECT_FALSE(PixelSearch::LargestRegion(*frame, other, 2)) << "the clips not chosen are dimmed";
        EXPECT_TRUE(PixelSearch::LargestRegion(*frame, Dimmed(other), 3));
    }

    // The wrong one: framed in the incorrect colour, as broad, with a cross in its corner.
    std::optional<render::ColorRegion> wrong = PixelSearch::LargestRegion(*frame, Hex(colours.incorrect), 2);
    ASSERT_TRUE(wrong);
    EXPECT_LT(wrong->bounds.x + wrong->bounds.width, chosen->bounds.x) << "left of the chosen clip";
    EXPECT_NEAR(wrong->bounds.y, chosen->bounds.y - frameWidth - 1.0f, 2.0f) << "as broad a frame";
    EXPECT_GT(wrong->pixels, 2 * frameWidth * (wrong->bounds.width + wrong->bounds.height) - 200)
        << "the whole frame";
    EXPECT_GE(drawn::ContrastRatio(Hex(colours.incorrect), backdrop), 3.0);
    int crossPixels = 0;
    for (float y = wrong->bounds.y + wrong->bounds.height - 40; y < wrong->bounds.y + wrong->bounds.height;
         ++y)
        for (float x = wrong->bounds.x + wrong->bounds.width - 40; x < wrong->bounds.x + wrong->bounds.width;
             ++x)
            crossPixels += Light(PixelSearch::RgbAt(*frame, {x + 0.5f, y + 0.5f}));
    EXPECT_GT(crossPixels, 30) << "a white cross on the verdict colour";
}

INSTANTIATE_TEST_SUITE_P(
    Colours, VideoChoiceLookTest,
    ::testing::Values(ChoiceColours{"design", skin::UITextures{}.MainColor, skin::UITextures{}.CorrectColor,
                                    skin::UITextures{}.IncorrectColor},
                      ChoiceColours{"skin", engine::Color::Rgba8(0x6a, 0x1b, 0x9a),
                                    engine::Color::Rgba8(0x1b, 0x5e, 0x20),
                                    engine::Color::Rgba8(0xb0, 0x3a, 0x10)}),
    [](const ::testing::TestParamInfo<ChoiceColours>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cueplay::screens
