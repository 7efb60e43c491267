// Captions follow the video's own clock: shown at their times, and again after a seek, a loop back
// and while a cue point holds the picture; a video without a caption file has none and a broken
// file shows none, and neither stops the lesson.

#include <gtest/gtest.h>

#include <fstream>

#include "content/schema/CaptionTrack.h"
#include "platform/storage/PreferenceStore.h"
#include "tests/playback/ControllerFixture.h"
#include "video/CaptionsUI.h"

namespace cueplay::playback::testing {
namespace {

using video::CaptionsUI;
using XMLSchema::CaptionTrack;

TEST(CaptionTrackTest, ReadsCuesPastCommentsIdentifiersAndMarkup) {
    // Starts with a UTF-8 byte order mark and uses CRLF line ends. The note runs over two lines,
    // the first cue has an identifier, a setting after its times and no hours field, and the
    // second cue gives its hours.
    const std::string file =
        "\xEF\xBB\xBFWEBVTT - the bowl\r\nKind: captions\r\n\r\nNOTE written by hand\r\nover two "
        "lines\r\n\r\n"
        "intro\r\n00:00.500 --> 00:01.500 align:start\r\n<v Fitter>Lock <i>out</i></v> &amp; bleed\r\n\r\n"
        "00:00:01.250 --> 00:00:04.000\r\nLine one\r\nline &lt;two&gt;\r\n";
    CaptionTrack track;
    std::string error;
    ASSERT_TRUE(CaptionTrack::Parse(file, track, error)) << error;
    ASSERT_EQ(track.Cues().size(), 2u);
    EXPECT_DOUBLE_EQ(track.Cues()[0].start, 0.5);
    EXPECT_DOUBLE_EQ(track.Cues()[1].start, 1.25);
    EXPECT_DOUBLE_EQ(track.Cues()[1].end, 4.0);
    EXPECT_EQ(track.TextAt(0.49), "");
    // Tags are dropped and entities decoded. The decoded <two> of the second cue must survive, so
    // decoding may not be followed by another removal of tags.
    EXPECT_EQ(track.TextAt(0.5), "Lock out & bleed");
    // 1.3 s lies in both cues, 0.5 to 1.5 and 1.25 to 4.0, so their texts are joined with a line
    // break.
    EXPECT_EQ(track.TextAt(1.3), "Lock out & bleed\nLine one\nline <two>")
        << "overlapping cues, in file order";
    EXPECT_EQ(track.TextAt(1.5), "Line one\nline <two>") << "a cue's end is not part of it";
    EXPECT_EQ(track.TextAt(4.0), "");
}

TEST(CaptionTrackTest, RefusesABrokenFileWholeSayingWhere) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: not a WebVTT file"},
        {"WEBVTTX\n\n00:01.000 --> 00:02.000\nHi\n", "line 1: not a WebVTT file"},
        {"1\n00:00:01,000 --> 00:00:02,000\nHi\n", "line 1: not a WebVTT file"},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\nFine\n\n00:03.000 --> 00:2.000\nBad\n", "line 6: '00:2.000'"},
        {"WEBVTT\n\n00:01.000 --> 00:61.000\nBad\n", "line 3: '00:61.000'"},
        {"WEBVTT\n\n00:05.000 --> 00:04.000\nBackwards\n", "line 3: the cue ends before it starts"},
        {"WEBVTT\n\nan identifier\nno timing\n", "line 3: a cue needs a timing line"},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\nOne\n00:02.000 --> 00:03.000\nTwo\n", "line 5: a cue's text"},
    };
    for (const auto& c : cases) {
        CaptionTrack track;
        std::string error;
        EXPECT_FALSE(CaptionTrack::Parse(c.text, track, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_TRUE(track.Empty()) << "nothing of a broken file is kept";
    }
}

TEST(CaptionTrackTest, TheCaptionFileOfAVideo) {
    // The caption file has the video's name with .mp4 replaced by .vtt, and a query string is
    // dropped. A name with another extension gives an empty address.
    EXPECT_EQ(CaptionsUI::CaptionAddress("http://host/videos/pump/intro_new.mp4"),
              "http://host/videos/pump/intro_new.vtt");
    EXPECT_EQ(CaptionsUI::CaptionAddress("/srv/videos/pump/intro_new.mp4?v=2"),
              "/srv/videos/pump/intro_new.vtt");
    EXPECT_EQ(CaptionsUI::CaptionAddress("/srv/videos/pump/intro.webm"), "");
}

// Runs the captions over the scripted player. It builds on the fixture with its own preference
// folder because these tests store the captions switch and write caption files. Steps must be
// added before StartWithCaptions, which starts the run.
class CaptionsOverTheVideo : public ControllerWithOwnPreferences {
  protected:
    // A step whose video is in the test's folder, with the given caption file beside it (none
    // for an empty text).
    FakeActivity* Step(const std::string& name, const TestNode& node, const std::string& vtt) {
        // Only the caption file is ever written: the scripted player needs no video file. The path
        // set here replaces the one from FakeActivity's constructor, so that the caption address
        // points into the test's folder. The temporary stream closes at the end of its statement,
        // so the file is complete before the run starts.
        FakeActivity* a = Add(name, node);
        a->VideoPaths = std::vector<std::string>{(folder / (name + "_new.mp4")).string()};
        if (!vtt.empty())
            std::ofstream(folder / (name + "_new.vtt")) << vtt;
        return a;
    }
    void StartWithCaptions() {
        engine::World& w = tw.World();
        engine::Object* root = w.CreateObject("Captions");
        // The captions are made before the activity scene is loaded and have to outlive that load.
        w.MarkPersistent(root);
        panel = w.CreateObject("Panel", root);
        label = w.CreateObject("Text", panel)->AddComponent<ui::Text>();
        captions = root->AddComponent<CaptionsUI>();
        storage::PreferenceStore::Instance().SetInt(CaptionsUI::PREFERENCE_KEY, 1);
        Start(AppState::Training);
        // Has to follow Start: videoPlayer is null until the scene has been built.
        captions->SetElements({videoPlayer, panel, label, nullptr});
    }
    // What the learner reads now: the label's text while its panel shows.
    std::string Shown() const { return panel->IsActiveSelf() ? label->GetText() : std::string("(none)"); }

    engine::Object* panel = nullptr;
    ui::Text* label = nullptr;
    CaptionsUI* captions = nullptr;
};

// The gap between 1.5 s and 2 s lets a test see a caption go away. A loop from 3 s to 1 s lands
// inside First, and a stop at 2.5 s lands inside Second.
const char* const VTT = "WEBVTT\n\n00:00.500 --> 00:01.500\nFirst\n\n00:02.000 --> 00:04.000\nSecond\n";

TEST_F(CaptionsOverTheVideo, FollowASeekALoopAndACuePause) {
    FakeActivity* looping = Step("looping", Node({{3.0f, true, 1.0f}}), VTT);
    FakeActivity* stopping = Step("stopping", Node({{2.5f, false, 0.0f}}), VTT);
    StartWithCaptions();
    // The three runs bring the clock to about 0.2, 0.8 and 2.4 s: before the first cue, inside it,
    // and inside the second.
    Run(0.2);
    EXPECT_EQ(Shown(), "(none)") << "before the first cue";
    Run(0.6);
    EXPECT_EQ(Shown(), "First");
    Run(1.6);
    EXPECT_EQ(Shown(), "Second");
    // Looping at 3 s back to 1 s: the first caption's tail again, then nothing, then the second.
    ASSERT_TRUE(RunUntil([&] { return !looping->CueCalls.empty(); }, 3));
    // Two frames are 0.1 s, so the clock may have moved on from the loop start by that much; the
    // tolerance of 0.15 covers it.
    Run(2 * FRAME);
    EXPECT_NEAR(TimeSeconds(), 1.0, 0.15);
    EXPECT_EQ(Shown(), "First") << "after the loop";
    // Leads from about 1.1 s to 1.7 s, into the gap between the captions.
    Run(0.6);
    EXPECT_EQ(Shown(), "(none)");
    // A seek, as the controls make one.
    videoPlayer->Seek(2.2f, false);
    // Leaves the clock near 2.3 s, inside Second and well before the loop at 3 s.
    Run(2 * FRAME);
    EXPECT_EQ(Shown(), "Second") << "after a seek";
    // Turned off and on again, as the toggle does.
    captions->SetShown(false);
    Run(FRAME);
    EXPECT_EQ(Shown(), "(none)");
    EXPECT_EQ(storage::PreferenceStore::Instance().GetInt(CaptionsUI::PREFERENCE_KEY), 0) << "remembered";
    captions->SetShown(true);
    // A looping step goes round until it is answered; completing it brings on the next one.
    looping->Answer(true);
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == stopping; }, 10));
    ASSERT_TRUE(RunUntil([&] { return !stopping->CueCalls.empty(); }, 5));
    EXPECT_FALSE(player->IsPlaying());
    Run(1.0);
    EXPECT_EQ(Shown(), "Second") << "held with the picture at the cue point";
}

TEST_F(CaptionsOverTheVideo, AMissingOrBrokenFileShowsNoneAndTheLessonGoesOn) {
    FakeActivity* missing = Step("missing", Node({{1.0f, false, 0.0f}}), "");
    // The good cue covers 0 to 9 s, so it would be on screen at the 1 s cue point if the reader
    // kept it. The bad time after it has to empty the whole track.
    FakeActivity* broken = Step("broken", Node({{1.0f, false, 0.0f}}),
                                "WEBVTT\n\n00:00.000 --> 00:09.000\nFine\n\n00:01 --> x\nBad\n");
    StartWithCaptions();
    for (FakeActivity* a : {missing, broken}) {
        ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == a; }, 10)) << a->Name;
        // Reaching the cue point shows that the video kept playing despite the captions.
        ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }, 5)) << a->Name;
        EXPECT_TRUE(captions->Track().Empty()) << a->Name;
        EXPECT_EQ(Shown(), "(none)") << a->Name;
        a->Answer(true);
    }
    EXPECT_TRUE(RunUntil([&] { return Ended(); }, 10));
}

}  // namespace
}  // namespace cueplay::playback::testing
