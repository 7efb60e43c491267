/*
 * Runs the lint command on a copy of the pump lesson and checks its exit status and its messages
 * about videos. SetUp fills a host folder with clips and starts a server on it, Lint runs the
 * command against a given host, and TearDown stops the server before deleting the folder. The test
 * passes through three states in order: all videos good, five of them altered, and the folder
 * itself named as the host. Each state builds on the files the previous one left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "tests/content/schema/Fixture.h"
#include "tests/support/RunCueplay.h"

namespace cueplay::testing {
namespace {

namespace fs = std::filesystem;

// The pump lesson's videos on a content host: a folder laid out as the player reads one, served
// over loopback by the development server. Every video is the build's 10 s clip, except the ones
// a case replaces.
class LintVideosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::path media = BuildDir() / "media";
        longClip = media / "counter_720p_10s.mp4";
        shortClip = media / "counter_2s.mp4";
        ASSERT_TRUE(fs::exists(longClip) && fs::exists(shortClip))
            << "the build's clips are missing in " << media << " (" << BuildDirOrigin() << ")";
        // Appending to the string makes a sibling of the lesson copy; joining with a slash would
        // put the host folder inside the directory being linted.
        host = lesson.Dir().string() + "-host";
        videos = host / "videos" / "pumpbasics";
        fs::create_directories(videos);
        // Fourteen names, which is the "14 videos" of the summary line. The lesson says
        // 'videos/prime', and the host has to offer it as videos/pumpbasics/prime_new.mp4, hence
        // the bundle folder and the suffix.
        for (const char* name : {"check_valve", "choose_tool", "collect_spares", "feel_running", "find_inlet",
                                 "fit_parts", "intro_Pump_EU", "label_parts", "prime", "select_gauges",
                                 "startup", "valve_closed", "valve_open", "instructions_Pump"})
            fs::copy_file(longClip, videos / (std::string(name) + "_new.mp4"));
        devserver::DevServerOptions options;
        options.ContentDir = host.string();
        server = std::make_unique<devserver::DevServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    void TearDown() override {
        // SetUp can stop at its first assertion, before the server exists, and googletest still
        // calls TearDown then.
        if (server)
            server->Stop();
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(host, ec);
    }

    // Type and region are fixed because the clip names depend on them, as in intro_Pump_EU. The
    // quoting keeps each path a single argument.
    CommandResult Lint(const std::string& contentHost) {
        return RunCueplay("lint " + Quote(lesson.Dir().string()) +
                          " --type Pump --region EU --content-host " + Quote(contentHost));
    }

    // Built with the fixture object, before SetUp runs, so SetUp can already derive the host
    // folder from its path.
    LessonCopy lesson;
    fs::path longClip, shortClip, host, videos;
    std::unique_ptr<devserver::DevServer> server;
};

TEST_F(LintVideosTest, EveryVideoIsPlayedByTheMediaStackAndEveryCueLiesWithinIt) {
    CommandResult clean = Lint(server->BaseUrl());
    // The run reports one warning and still exits with 0, while the run with errors further down
    // exits with 1.
    EXPECT_EQ(clean.status, 0) << clean.output;
    // The fixture's one cue point before its video's start (at -1 s) is told, but plays.
    EXPECT_NE(clean.output.find("feel_running_pac.xml:10: warning: cue point 'Motor' at -1 s lies before the "
                                "start of the 10 s video 'videos/feel_running'"),
              std::string::npos)
        << clean.output;
    EXPECT_NE(clean.output.find("0 errors, 1 warning in 17 documents read as type Pump, region EU; 14 videos "
                                "checked on " +
                                server->BaseUrl()),
              std::string::npos)
        << clean.output;

    // Missing, not a video, refused by the host, too short for its cue points; and one behind a
    // redirect, which the player follows.
    fs::remove(videos / "prime_new.mp4");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before lint reads it.
    std::ofstream(videos / "startup_new.mp4") << "<html>this is no video</html>";
    server->Misbehave("/videos/pumpbasics/choose_tool_new.mp4", devserver::Fault::Http(503));
    // SetUp already put the 10 s clip under this name, and without overwrite_existing copy_file
    // would report an error. With 2 s of video, the cue point at 9 s can no longer be reached.
    fs::copy_file(shortClip, videos / "find_inlet_new.mp4", fs::copy_options::overwrite_existing);
    server->Misbehave("/videos/pumpbasics/fit_parts_new.mp4", devserver::Fault::Moved(301));
    // The base URL ends in a slash, so the folder is appended without one.
    const std::string at = server->BaseUrl() + "videos/pumpbasics/";
    CommandResult broken = Lint(server->BaseUrl());
    EXPECT_EQ(broken.status, 1) << broken.output;
    for (const std::string& expected :
         std::vector<std::string>{"prime.xml:4: error: video 'videos/prime' is not on the content host (" +
                                      at + "prime_new.mp4: HTTP 404)",
                                  "startup_order.xml:4: error: video 'videos/startup' does not play (" + at +
                                      "startup_new.mp4: not a video the player can decode)",
                                  "choose_tool_pac.xml:4: error: video 'videos/choose_tool' does not play (" +
                                      at + "choose_tool_new.mp4: the host answered HTTP 503)",
                                  std::string("find_inlet_pac.xml:19: error: cue point 'Strainer' at 9 s "
                                              "lies outside the 2 s video 'videos/find_inlet', "
                                              "so the step waits for a time the video never reaches")}) {
        EXPECT_NE(broken.output.find(expected), std::string::npos) << expected << "\n" << broken.output;
    }
    // The redirected video must leave no message at all, so even its name is absent from the
    // output.
    EXPECT_EQ(broken.output.find("fit_parts"), std::string::npos) << broken.output;
    // The total is higher than the four messages compared above, so a finding that is not listed
    // there still shows when it appears or disappears.
    EXPECT_NE(broken.output.find("6 errors, 1 warning"), std::string::npos) << broken.output;

    // A folder as the host, as content-host-url's file:// or a plain path names one.
    server->BehaveAgain();
    CommandResult folder = Lint(host.string());
    EXPECT_NE(folder.output.find("prime.xml:4: error: video 'videos/prime' is not on the content host (" +
                                 (videos / "prime_new.mp4").string() + ")"),
              std::string::npos)
        << folder.output;
    EXPECT_NE(folder.output.find("cue point 'Strainer' at 9 s lies outside the 2 s video"), std::string::npos)
        << folder.output;
}

}  // namespace
}  // namespace cueplay::testing
