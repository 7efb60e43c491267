/*
 * Runs the mpv player on real clips, from disk and from a loopback HTTP server. mpv works in real
 * time on its own threads while the world is stepped by hand, so a test starts an action and then
 * pumps frames until the expected event or position appears. The fixture's log keeps growing, and
 * a wait for an event already in it ends on the first step, which is why the log is cleared before
 * a wait of the same kind is repeated. Positions are compared to within a frame, about 33.3 ms at
 * 30 frames a second, because the picture moves in whole frames.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/World.h"
#include "platform/media/MpvMediaPlayer.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace cueplay::media {
namespace {

using testing::CLIP_DURATION_MS;
using testing::EventLog;
using testing::FRAME_MS;
using testing::PumpFor;
using testing::PumpUntil;
using testing::ShortClip;

class MpvMediaPlayerTest : public ::testing::Test {
  protected:
    MpvMediaPlayerTest() {
        // Set before the component is added, so the player is created with sound output already
        // off.
        MediaBackend::Current().AudioOutput = false;
        player = tw.World().CreateObject("Player")->AddComponent<MpvMediaPlayer>();
        events.Attach(*player);
    }

    // Opens the short clip and waits until it shows its first frame.
    void OpenReady(bool autoPlay) {
        player->OpenVideo(ShortClip(), autoPlay);
        // An assertion that fails in a helper ends only the helper, and the calling test goes on.
        // Clear the log before a second open, or the old FirstFrameReady satisfies this wait.
        ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FirstFrameReady); }))
            << events.Describe();
    }

    // Clears the log before seeking so that an earlier FinishedSeeking can't end the wait.
    // Everything logged before the call is lost, so check those events first. Returns false if the
    // seek isn't reported within PumpUntil's default 10 seconds.
    bool SeekAndWait(double ms) {
        events.entries.clear();
        player->Seek(ms);
        return PumpUntil(tw, [&] { return events.Has(MediaEventKind::FinishedSeeking); });
    }

    cueplay::testing::TestWorld tw;
    MpvMediaPlayer* player = nullptr;
    EventLog events;
};

TEST_F(MpvMediaPlayerTest, AutoplayLoadReportsMetaDataThenStartedAndFirstFrameOnTheMainThread) {
    ASSERT_TRUE(player->IsInitialized());
    OpenReady(true);
    // Started and FirstFrameReady may arrive in either order, so each has its own wait. Only
    // MetaDataReady has a fixed place, the first.
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::Started); })) << events.Describe();

    EXPECT_EQ(events.IndexOf(MediaEventKind::MetaDataReady), 0) << events.Describe();
    EXPECT_EQ(events.Count(MediaEventKind::Started), 1);
    EXPECT_EQ(events.Count(MediaEventKind::FirstFrameReady), 1);
    EXPECT_FALSE(events.Has(MediaEventKind::Error));
    for (auto& e : events.entries)
        EXPECT_EQ(e.thread, std::this_thread::get_id());

    EXPECT_NEAR(player->DurationMs(), CLIP_DURATION_MS, FRAME_MS);
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->CurrentTimeMs() > 300; }));

    auto frame = player->FrameTexture();
    ASSERT_EQ(frame->Width(), 320);
    ASSERT_EQ(frame->Height(), 180);
    // Opaque and not blank: the clip's test pattern reached the texture.
    size_t bright = 0;
    // Four bytes a pixel with alpha last. Brightness is sampled from the first channel alone.
    for (size_t i = 0; i < frame->ByteSize(); i += 4) {
        ASSERT_EQ(frame->Data()[i + 3], 255);
        bright += frame->Data()[i] > 128;
    }
    // 320 × 180 is 57,600 pixels, so more than 5,760 of them, a tenth, must be bright.
    EXPECT_GT(bright, frame->ByteSize() / 4 / 10);
}

TEST_F(MpvMediaPlayerTest, PausedLoadStopsOnTheFirstFrameAndStartsOnPlay) {
    OpenReady(false);
    // Long enough for about nine frames, so a video that was wrongly playing would report Started
    // and move well past the first frame.
    PumpFor(tw, 0.3);
    EXPECT_FALSE(events.Has(MediaEventKind::Started)) << events.Describe();
    EXPECT_LT(events.IndexOf(MediaEventKind::MetaDataReady), events.IndexOf(MediaEventKind::FirstFrameReady));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LT(player->CurrentTimeMs(), FRAME_MS);
    EXPECT_GT(player->FrameTexture()->Width(), 0);

    player->Play();
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::Started); }));
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->CurrentTimeMs() > 200; }));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(events.Count(MediaEventKind::Started), 1);
}

TEST_F(MpvMediaPlayerTest, SeekIsExactToWithinOneFrame) {
    OpenReady(false);
    // Targets between keyframes (one a second) tell an exact seek from a keyframe seek.
    for (double target : {1500.0, 733.0, 250.0, 1900.0}) {
        // Read before the seek, because the new picture may already arrive while SeekAndWait is
        // pumping.
        uint64_t revision = player->FrameTexture()->Revision();
        ASSERT_TRUE(SeekAndWait(target)) << target;
        EXPECT_TRUE(player->IsSeeking() == false) << target;
        // For 733 the nearest keyframe is at 1000, which is 267 ms off and far outside the
        // tolerance of one frame.
        EXPECT_NEAR(player->CurrentTimeMs(), target, FRAME_MS) << target;
        // The picture may also come after FinishedSeeking, so it gets a short wait of its own.
        ASSERT_TRUE(PumpUntil(
            tw, [&] { return player->FrameTexture()->Revision() != revision; }, 2))
            << "no new picture after seeking to " << target;
    }
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MpvMediaPlayerTest, SeekingReportsTheTargetUntilItLands) {
    OpenReady(false);
    player->Seek(1200);
    EXPECT_TRUE(player->IsSeeking());
    // Compared exactly, since no step has run since Seek() and the value is the requested target,
    // not a position measured by mpv.
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 1200);
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FinishedSeeking); }));
    EXPECT_FALSE(player->IsSeeking());
}

TEST_F(MpvMediaPlayerTest, ASeekAskedForWhileOpeningLandsOnceOpen) {
    player->OpenVideo(ShortClip(), false);
    // Asked for before any step, so the video can't have reported its load yet. The player has to
    // keep the target and apply it once the file is open.
    player->Seek(1250);
    EXPECT_TRUE(player->IsSeeking());
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FinishedSeeking); }))
        << events.Describe();
    EXPECT_LT(events.IndexOf(MediaEventKind::MetaDataReady), events.IndexOf(MediaEventKind::FinishedSeeking));
    // The kept seek is carried out once, not again when the load completes.
    EXPECT_EQ(events.Count(MediaEventKind::FinishedSeeking), 1);
    EXPECT_NEAR(player->CurrentTimeMs(), 1250, FRAME_MS);
    EXPECT_TRUE(events.Has(MediaEventKind::FirstFrameReady));
}

TEST_F(MpvMediaPlayerTest, ReachingTheEndReportsFinishedAndPlayStartsAgain) {
    OpenReady(true);
    // Leaves 300 ms to play, so the end comes soon. It also empties the log, so the
    // FinishedPlaying awaited next belongs to this run.
    ASSERT_TRUE(SeekAndWait(1700));
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FinishedPlaying); }))
        << events.Describe();
    EXPECT_TRUE(player->IsFinished());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(player->CurrentTimeMs(), CLIP_DURATION_MS, 2 * FRAME_MS);

    player->Play();
    // The position must drop below 1000. IsPlaying() alone would not show that playback went back
    // to the start and not on from the end.
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->IsPlaying() && player->CurrentTimeMs() < 1000; }));
    EXPECT_FALSE(player->IsFinished());
}

// mpv reports reaching the end once, and a seek that lands there can have it report that while the
// seek runs, or not at all: the end is still told, or a step waiting for its video stays stuck.
TEST_F(MpvMediaPlayerTest, ASeekThatLandsAtTheEndReportsFinished) {
    for (bool playing : {true, false}) {
        // The targets are 1983.3 ms, inside the last frame, then the exact end at 2000, then 2500,
        // beyond it.
        for (double target : {CLIP_DURATION_MS - FRAME_MS / 2, CLIP_DURATION_MS, CLIP_DURATION_MS + 500}) {
            SCOPED_TRACE((playing ? "playing, seek to " : "paused, seek to ") + std::to_string(target));
            OpenReady(playing);
            ASSERT_TRUE(SeekAndWait(target)) << events.Describe();
            // The log isn't cleared after the seek, so FinishedPlaying counts whether it came
            // before or after FinishedSeeking.
            ASSERT_TRUE(PumpUntil(
                tw, [&] { return events.Has(MediaEventKind::FinishedPlaying); }, 3))
                << events.Describe();
            EXPECT_TRUE(player->IsFinished());
            EXPECT_FALSE(player->IsPlaying());
        }
    }
}

TEST_F(MpvMediaPlayerTest, LoopingWrapsToTheStartWithoutFinishing) {
    player->SetLooping(true);
    OpenReady(true);
    ASSERT_TRUE(SeekAndWait(1700));
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->CurrentTimeMs() > 1800; }));
    // No seek is made between these two waits, so falling from above 1800 to below 1000 can only
    // be the wrap.
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->CurrentTimeMs() < 1000; })) << events.Describe();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->IsFinished());
    // The log was last cleared by the seek to 1700, so it covers the whole pass over the end.
    EXPECT_FALSE(events.Has(MediaEventKind::FinishedPlaying));
    EXPECT_FALSE(events.Has(MediaEventKind::Error));
}

TEST_F(MpvMediaPlayerTest, LoopingCanBeSwitchedOffWhilePlaying) {
    player->SetLooping(true);
    OpenReady(true);
    // Changed after loading, so the setting has to reach a video that is already open and not just
    // the next one.
    player->SetLooping(false);
    ASSERT_TRUE(SeekAndWait(1700));
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FinishedPlaying); }));
    EXPECT_TRUE(player->IsFinished());
}

// One location that must fail, the error code it must give and a label for failure messages.
struct BadLocation {
    const char* name;
    std::string location;
    MediaErrorCode code;
};

TEST_F(MpvMediaPlayerTest, LocationsThatCannotPlayReportAnError) {
    // The process id keeps test processes that run side by side from sharing the file.
    auto notVideo =
        std::filesystem::temp_directory_path() / ("cueplay-not-video-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // player opens the file.
    std::ofstream(notVideo) << "this is not a video\n";
    int closedPort = testing::ClosedLoopbackPort();
    const BadLocation cases[] = {
        {"missing file", "/nonexistent/dir/clip.mp4", MediaErrorCode::FileNotFound},
        {"relative path", "media/clip.mp4", MediaErrorCode::InvalidLocation},
        {"other scheme", "lavfi://testsrc", MediaErrorCode::InvalidLocation},
        {"refused URL", "http://127.0.0.1:" + std::to_string(closedPort) + "/clip.mp4",
         MediaErrorCode::LoadFailed},
        {"not a video", notVideo.string(), MediaErrorCode::UnknownFormat},
    };
    for (auto& c : cases) {
        events.entries.clear();
        player->OpenVideo(c.location, true);
        ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::Error); })) << c.name;
        // IndexOf gives -1 when nothing matches. The assertion above makes sure there is an Error
        // to index.
        EXPECT_EQ(events.entries[events.IndexOf(MediaEventKind::Error)].code, c.code)
            << c.name << ": " << events.Describe();
        EXPECT_FALSE(events.Has(MediaEventKind::FirstFrameReady)) << c.name;
        EXPECT_FALSE(player->IsPlaying()) << c.name;
        // World logs add up over the cases, so the location is part of the text looked for and
        // ties the warning to its own case.
        EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Warning, "cannot play " + c.location)) << c.name;
    }
    std::filesystem::remove(notVideo);

    // The player is still usable after the failures.
    events.entries.clear();
    OpenReady(true);
}

TEST_F(MpvMediaPlayerTest, OpensAFileUrlWithEscapes) {
    auto dir = std::filesystem::temp_directory_path() / ("cueplay media " + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(ShortClip(), dir / "a clip.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    std::string url = "file://" + dir.string() + "/a clip.mp4";
    // Each pass escapes the first space left, and the loop ends because the replacement contains
    // none. Both the folder and the file name have spaces, so "/a clip.mp4" ends as
    // "/a%20clip.mp4".
    for (size_t at; (at = url.find(' ')) != std::string::npos;)
        url.replace(at, 1, "%20");
    player->OpenVideo(url, false);
    // Waits for either outcome, so a failed open ends the test promptly and not after the full
    // time budget.
    bool ready = PumpUntil(
        tw, [&] { return events.Has(MediaEventKind::FirstFrameReady) || events.Has(MediaEventKind::Error); });
    // Removed before the assertions, since a failing ASSERT_TRUE returns at once and would leave
    // the folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(events.Has(MediaEventKind::FirstFrameReady)) << events.Describe();
}

TEST_F(MpvMediaPlayerTest, PlaysAndSeeksAClipStreamedOverHttp) {
    httplib::Server server;
    ASSERT_TRUE(server.set_mount_point("/clips", std::filesystem::path(ShortClip()).parent_path().string()));
    // Binding before the thread starts makes the port known here, and the system picks a free one.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    player->OpenVideo("http://127.0.0.1:" + std::to_string(port) + "/clips/counter_2s.mp4", true);
    // Results are kept in variables until the server thread is joined. An assertion returning
    // early would destroy a joinable std::thread, which ends the whole process. Each stage runs
    // only if the one before it succeeded.
    bool ready = PumpUntil(tw, [&] { return events.Has(MediaEventKind::FirstFrameReady); });
    bool started = ready && PumpUntil(tw, [&] { return player->CurrentTimeMs() > 200; });
    // Paused, so that the position read after landing is the landing and not later playback.
    if (started)
        player->Pause();
    bool seeked = started && SeekAndWait(1500);
    double landed = player->CurrentTimeMs();
    // Stopping makes listen_after_bind return; without it the join would wait forever. The
    // position was read first, while the stream was still being served.
    server.stop();
    serving.join();

    ASSERT_TRUE(ready) << events.Describe();
    EXPECT_TRUE(started);
    ASSERT_TRUE(seeked);
    EXPECT_NEAR(landed, 1500, FRAME_MS);
    EXPECT_NEAR(player->DurationMs(), CLIP_DURATION_MS, FRAME_MS);
}

TEST_F(MpvMediaPlayerTest, CloseAndReopenForgetTheOldVideo) {
    OpenReady(true);
    player->CloseVideo();
    EXPECT_FALSE(player->HasVideo());
    EXPECT_FALSE(player->IsPlaying());
    // Cleared after CloseVideo(), yet Closing is still expected below: it is reported from a later
    // step, not from within the call.
    events.entries.clear();
    // Gives late reports about the closed video time to show up, as they must not reach the log.
    PumpFor(tw, 0.3);
    EXPECT_EQ(events.Describe(), "Closing ");

    // Opening over a playing video reports the new video's load, once.
    OpenReady(true);
    events.entries.clear();
    OpenReady(false);
    PumpFor(tw, 0.3);
    EXPECT_EQ(events.IndexOf(MediaEventKind::Closing), 0) << events.Describe();
    EXPECT_EQ(events.Count(MediaEventKind::MetaDataReady), 1) << events.Describe();
    EXPECT_EQ(events.Count(MediaEventKind::FirstFrameReady), 1) << events.Describe();
    // The video opened before was playing and this one is paused, so a Started here would have
    // come from the old one.
    EXPECT_FALSE(events.Has(MediaEventKind::Started)) << events.Describe();
    EXPECT_LT(player->CurrentTimeMs(), FRAME_MS);
}

TEST_F(MpvMediaPlayerTest, AVideoOfAnotherSizeResizesTheFrame) {
    OpenReady(false);
    auto frame = player->FrameTexture();
    EXPECT_EQ(frame->Width(), 320);
    events.entries.clear();
    player->OpenVideo(testing::ClipPath("counter_720p_10s.mp4"), false);
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FirstFrameReady); }))
        << events.Describe();
    // The player keeps one texture object for its lifetime and resizes it in place, so whoever
    // holds the pointer sees the new size without fetching it again.
    EXPECT_EQ(player->FrameTexture(), frame);
    EXPECT_EQ(frame->Width(), 1280);
    EXPECT_EQ(frame->Height(), 720);
    events.entries.clear();
    // Going back to the small clip checks that the frame shrinks as well as grows.
    OpenReady(false);
    EXPECT_EQ(frame->Width(), 320);
    EXPECT_EQ(frame->Height(), 180);
}

TEST_F(MpvMediaPlayerTest, SettingsCarryOverAndReachTheEngine) {
    // Set before anything is open, so the player has to hold these values and keep them through
    // the load.
    player->SetVolume(0.25f);
    player->SetMuted(true);
    EXPECT_FLOAT_EQ(player->Volume(), 0.25f);
    EXPECT_TRUE(player->IsMuted());
    // Volume is limited to 1.0 at the top, so 3.0 is stored as 1.0.
    player->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
    OpenReady(true);
    EXPECT_TRUE(player->IsMuted());
}

TEST_F(MpvMediaPlayerTest, AFasterRateRunsTheVideoClockFasterAndSeeksStayExact) {
    player->SetPlaybackRate(4);
    OpenReady(false);
    ASSERT_TRUE(SeekAndWait(1250));
    EXPECT_NEAR(player->CurrentTimeMs(), 1250, FRAME_MS);
    // Back to the start for the race. It also clears the log, so the FinishedPlaying awaited later
    // is from this run.
    ASSERT_TRUE(SeekAndWait(0));
    // Raced against a second player at normal speed, started in the same frame: both run on the
    // same clock, so however slow the machine, the slow one is about a quarter through when the
    // fast one ends, and well short of half way.
    EventLog slowEvents;
    auto* slow = tw.World().CreateObject("Slow")->AddComponent<MpvMediaPlayer>();
    slowEvents.Attach(*slow);
    slow->OpenVideo(ShortClip(), false);
    ASSERT_TRUE(PumpUntil(tw, [&] { return slowEvents.Has(MediaEventKind::FirstFrameReady); }))
        << slowEvents.Describe();
    // No step comes between the two Play() calls, so neither player gets a head start of a frame.
    player->Play();
    slow->Play();
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FinishedPlaying); }))
        << events.Describe();
    EXPECT_NEAR(player->CurrentTimeMs(), CLIP_DURATION_MS, 2 * FRAME_MS);
    // At rate 4 the 2000 ms clip lasts 500 ms, so the slow player should be near 500. The limit of
    // 1000 leaves as much again for delays.
    EXPECT_LT(slow->CurrentTimeMs(), CLIP_DURATION_MS / 2);
    EXPECT_FALSE(slowEvents.Has(MediaEventKind::FinishedPlaying));
}

TEST(MpvMediaPlayers, SeveralPlayAtOnceEachWithItsOwnPicture) {
    cueplay::testing::TestWorld tw;
    MediaBackend::Current().AudioOutput = false;
    std::vector<MpvMediaPlayer*> players;
    for (int i = 0; i < 5; ++i) {
        auto* p = tw.World().CreateObject("Choice" + std::to_string(i))->AddComponent<MpvMediaPlayer>();
        p->OpenVideo(ShortClip(), true);
        players.push_back(p);
    }
    // Holds only when the slowest player has passed 500 ms. The clip runs 2000 ms, which leaves
    // the quicker ones room to be still playing when checked below.
    ASSERT_TRUE(PumpUntil(tw, [&] {
        for (auto* p : players) {
            if (p->CurrentTimeMs() < 500)
                return false;
        }
        return true;
    }));
    for (auto* p : players) {
        EXPECT_TRUE(p->IsPlaying());
        EXPECT_EQ(p->FrameTexture()->Width(), 320);
    }
    EXPECT_NE(players[0]->FrameTexture(), players[1]->FrameTexture());
}

TEST(MpvMediaPlayers, ACloneIsAFreshPlayerWithTheSameSettings) {
    cueplay::testing::TestWorld tw;
    MediaBackend::Current().AudioOutput = false;
    auto* templ = tw.World().CreateObject("Template");
    // Inactive so that the template serves only as a source for cloning. The copy is activated
    // separately, and its player must then be initialized.
    templ->SetActive(false);
    auto* source = templ->AddComponent<MpvMediaPlayer>();
    source->SetLooping(true);
    source->SetVolume(0.5f);
    source->SetPlaybackRate(2);
    source->SetVideoPath(ShortClip());
    // Fails the test if the template's player reports anything, or if the clone inherits the
    // handler and calls it.
    source->OnEvent.Subscribe([](MediaPlayer&, MediaEventKind, MediaErrorCode) { FAIL(); });

    auto* copy = tw.World().Clone(templ);
    copy->SetActive(true);
    auto* player = copy->GetComponent<MpvMediaPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsInitialized());
    EXPECT_TRUE(player->IsLooping());
    EXPECT_FLOAT_EQ(player->Volume(), 0.5f);
    EXPECT_DOUBLE_EQ(player->PlaybackRate(), 2);
    EXPECT_TRUE(player->OnEvent.Empty());
    // Opens the path set on the template, which shows that the path was cloned too.
    player->OpenVideo(true);
    bool ready = false;
    player->OnEvent.Subscribe([&](MediaPlayer&, MediaEventKind kind, MediaErrorCode) {
        // Keeps the value once true; a plain assignment would let the next event of another kind
        // reset it.
        ready = ready || kind == MediaEventKind::FirstFrameReady;
    });
    ASSERT_TRUE(PumpUntil(tw, [&] { return ready; }));
    EXPECT_NE(player->FrameTexture(), source->FrameTexture());
}

}  // namespace
}  // namespace cueplay::media
