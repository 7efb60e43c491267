#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/storage/FakeCredentialStore.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

namespace cueplay::screens::testing {

namespace fs = std::filesystem;

// The learner's side of the entry scene, against a Moodle stand-in and a content host on loopback:
// the course "Loopback SCORM Course" offers "Valve Basics" (a SCO launching index.html) and "Pump
// Module" (whose only SCO launches another file, so it can never be prepared); the catalogue also
// holds "Not In The Course". Each module's bundle is the example module packed under its own name.
// The player's world can be shut down and started again over the same folders, as a restart does.
class EntryTest : public ::testing::Test {
  protected:
    static constexpr const char* PASSWORD = "Pa55 w/rd+&=%";
    static constexpr const char* VALVE = "Valve Basics";
    static constexpr const char* PUMP = "Pump Module";

    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the player at the entry scene; `config` lines are added to the
    // configuration (which names both servers).
    void StartPlayer(const std::string& config = "certs-enabled: false\ninstructions-enabled: true\n");
    void StopPlayer() { tw.reset(); }

    // ---- what the learner sees and does
    // The object of that name that is shown (active), in any loaded scene; null when there is none.
    engine::Object* Shown(const std::string& name) const;
    // Presses the object where it is drawn: its middle must hit it (or a part of it) as the topmost
    // thing there, then the pointer goes down and up through the input queue.
    void Press(const std::string& name);
    void Press(engine::Object* target);
    // Every button and toggle the learner could press now: shown, enabled, and on top at its middle.
    std::vector<engine::Object*> Pressables() const;
    void Type(const std::string& field, const std::string& text);
    void BackKey();
    std::string TextOf(const std::string& name) const;
    // The first shown label whose text contains `text`.
    engine::Object* ShownText(const std::string& text) const;
    // Steps frames (in real time, the servers answer meanwhile) until `done`; false after `seconds`.
    bool WaitFor(const std::function<bool()>& done, double seconds = 10.0);
    void LogIn(const std::string& username, const std::string& password, bool remember);
    void LogInAndOpenCatalogue();
    // A fresh start with `config`, logged in, and "Valve Basics" downloaded (once) and started: the
    // learner is on its module screen.
    void OpenModule(const std::string& config);
    bool OverlayShowsError(const std::string& screen) const;
    bool OverlayShowsLoading(const std::string& screen) const;
    int Lock() const;

    fs::path CachedBundle(const std::string& bundle) const;
    fs::path VersionFile() const;

    // ---- the content host: the bundle is sent in slices; `holdAt` stops a download at that many
    // bytes until released, `cutAt` drops the connection there.
    std::atomic<size_t> holdAt{SIZE_MAX};
    std::atomic<size_t> cutAt{SIZE_MAX};
    std::atomic<int> catalogueStatus{200};
    std::atomic<bool> holdCatalogue{false};
    std::atomic<size_t> bytesSent{0};
    size_t BundleSize(const std::string& bundle) const;

    engine::LogCapture logs;
    cueplay::testing::TempDataFolders folders;
    fs::path configFolder, content;
    std::shared_ptr<storage::FakeCredentialStore> secrets;
    std::unique_ptr<devserver::DevServer> moodle;
    cueplay::testing::LoopbackServer contentHost;
    std::unique_ptr<cueplay::testing::TestWorld> tw;
};

}  // namespace cueplay::screens::testing
