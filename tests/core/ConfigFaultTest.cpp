#include <gtest/gtest.h>

#include <filesystem>

#include "core/ConfigFile.h"
#include "devserver/DevServer.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/DataFolders.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/TestWorld.h"

// The settings downloaded from a read-only data folder that is an address (the web and Android
// builds), from a host that misbehaves on command: a failure leaves them unloaded with its reason,
// never loaded empty, and a reload once the host behaves reads them.
namespace cueplay::core {
namespace {

using cueplay::testing::TestWorld;
using devserver::Fault;
using testing::StepUntilAnswered;
using testing::TempDataFolders;

TEST(ConfigFaultTest, SettingsDownload) {
    TempDataFolders folders;
    std::filesystem::path host = folders.Writable().parent_path() / "host";
    std::filesystem::create_directories(host / "data");
    TempDataFolders::Write(host / "data" / ConfigFile::FILE_NAME,
                           "moodle-url: https://moodle.example.org\ncourse-name: Valve care\n");
    devserver::DevServerOptions options;
    options.ContentDir = host.string();
    devserver::DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    storage::DataFolders::SetReadOnlyFolder(server.BaseUrl() + "data");

    const std::string failed = "Could not download the settings (config.txt): ";
    const std::string notSettings = failed + "the answer is not a settings file";
    struct Row {
        const char* what;
        Fault fault;
        std::string error;  // how LoadError begins; empty for a success
    } rows[] = {
        {"refused connection", Fault::Refuse(), failed + "Failed to connect to 127.0.0.1"},
        {"stall past the time-out", Fault::Stall(), failed + "Timed out: the server sent nothing for 0.3 s"},
        {"HTTP 500", Fault::Http(500), failed + "HTTP 500"},
        {"a Moodle error", Fault::Moodle("invalidrecord"), notSettings},
        {"truncated body", Fault::Cut(), failed + "transfer closed with"},
        {"garbage", Fault::Junk(), notSettings},
        {"redirect", Fault::Moved(308), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        server.BehaveAgain();
        server.Misbehave("/data/config.txt", row.fault);
        TestWorld tw;
        // A stall must not hold the suite for the real half minute.
        if (row.fault.Type == Fault::Kind::Stall)
            net::HttpClient::Instance()->SetDefaultTimeouts(2.0, 0.3);
        ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
        ASSERT_TRUE(
            StepUntilAnswered(tw, [&] { return config->IsLoaded() || !config->LoadError().empty(); }));
        EXPECT_EQ(config->IsLoaded(), row.error.empty());
        EXPECT_EQ(config->LoadError().substr(0, row.error.size()), row.error) << config->LoadError();
        EXPECT_EQ(config->MoodleURL.empty(), !row.error.empty());
        server.BehaveAgain();
        config->Reload();
        ASSERT_TRUE(StepUntilAnswered(tw, [&] { return config->IsLoaded(); }));
        EXPECT_EQ(config->MoodleURL, "https://moodle.example.org/");
        EXPECT_EQ(config->CourseName, "Valve care");
    }
}

}  // namespace
}  // namespace cueplay::core
