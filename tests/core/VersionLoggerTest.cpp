/*
 * Checks that a version component logs the application version on its first frame and also puts it
 * on a label when it was given one.
 */
#include <gtest/gtest.h>

#include "core/VersionLogger.h"
#include "platform/engine/Application.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::core::VersionLogger;
using cueplay::testing::TestWorld;

namespace {

TEST(VersionLoggerTest, ShowsAndLogsTheVersionOnItsFirstFrame) {
    TestWorld tw;
    const std::string version = engine::Application::Version();
    // With an empty version the log check below would be satisfied by the bare prefix.
    ASSERT_FALSE(version.empty());
    auto* label = tw.World().CreateObject("Version")->AddComponent<ui::Text>();
    label->SetText("placeholder");
    tw.World().CreateObject("Logger")->AddComponent<VersionLogger>(engine::Handle<ui::Text>(label));
    EXPECT_EQ(label->GetText(), "placeholder");  // not before its first frame
    tw.Step();
    EXPECT_EQ(label->GetText(), "Version " + version);
    EXPECT_TRUE(tw.Logs().Contains("Application version " + version));
}

TEST(VersionLoggerTest, WithoutALabelItOnlyLogs) {
    TestWorld tw;
    // No label handle is passed, so the first frame has to log without touching a label.
    tw.World().CreateObject("Logger")->AddComponent<VersionLogger>();
    tw.Step();
    EXPECT_TRUE(tw.Logs().Contains("Application version " + engine::Application::Version()));
}

}  // namespace
