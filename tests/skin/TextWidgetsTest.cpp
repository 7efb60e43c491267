/*
 * Exercises two text components in a windowless world. One is expected to trim what it is given
 * before storing it and passing it to its label; the other turns a click on a linked text into a
 * launch of the opener program. For the click, a small shell script stands in as opener and writes
 * its arguments to a file. The result therefore travels from canvas input through the frame loop
 * to another process, and the test has to poll for it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/engine/BrowserLauncher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "skin/base/TextHyperlink.h"
#include "skin/base/TextInstructionsUI.h"
#include "tests/support/TestWorld.h"

namespace cueplay::skin {
namespace {

namespace fs = std::filesystem;

TEST(TextInstructionsUITest, TheTextIsStoredTrimmed) {
    cueplay::testing::TestWorld tw;
    engine::Object* o = tw.World().CreateObject("Instructions");
    auto* label = o->AddComponent<ui::Text>();
    auto* instructions = o->AddComponent<TextInstructionsUI>();
    instructions->SetLabel(label);
    // Trimming touches only the ends: the double space inside "two  words" survives, and a string
    // of nothing but whitespace becomes empty.
    for (auto [written, shown] : {std::pair{"\n    Close the valve.\n  ", "Close the valve."},
                                  {"  two  words ", "two  words"},
                                  {" \t\n ", ""},
                                  {"as is", "as is"}}) {
        instructions->SetText(written);
        EXPECT_EQ(instructions->Text(), shown);
        EXPECT_EQ(label->GetText(), shown);
    }
}

// A click on the label, through the event system, opens its first link and only that.
TEST(TextHyperlinkTest, AClickOpensTheLabelsFirstLink) {
    fs::path dir = fs::temp_directory_path() / ("cueplay-hyperlink-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path opened = dir / "opened.txt";
    fs::path opener = dir / "opener";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run. It appends, so a launch caused by the earlier click on Plain would stay in the
    // file and break the exact comparison.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n";
    ::chmod(opener.c_str(), 0755);
    engine::BrowserLauncher::SetOpenerProgram(opener.string());

    cueplay::testing::TestWorld tw;
    engine::Object* root = tw.World().CreateObject("Root");
    root->AddComponent<ui::Canvas>();
    auto label = [&](const std::string& name, const std::string& text, engine::Vec2 at) {
        engine::Object* o = tw.World().CreateObject(name, root);
        o->Rect().Place({0, 0}, at, {300, 40});
        auto* t = o->AddComponent<ui::Text>();
        t->SetText(text);
        t->SetRaycastTarget(true);
        o->AddComponent<TextHyperlink>();
        return o;
    };
    label("Plain", "no link here", {200, 100});
    label("Link",
          "Sign up at <link=\"https://example.org/signup\">the site</link> or "
          "<link=\"https://example.org/other\">elsewhere</link>",
          {200, 300});
    tw.Step();
    auto corners = [&](const char* name) {
        auto c = ui::Canvas::ScreenCorners(*root->FindInChildren(name));
        return engine::Vec2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    };
    tw.Click(corners("Plain"));
    tw.Step(2);
    tw.Click(corners("Link"));
    tw.Step(2);
    std::string text;
    // Waits up to about two seconds, 200 tries of 10 ms, because the script writes from its own
    // process.
    for (int i = 0; i < 200 && text.empty(); ++i) {
        std::ifstream in(opened);
        text.assign(std::istreambuf_iterator<char>(in), {});
        if (text.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(text, "https://example.org/signup\n");
    // The opener setting is static and would outlive this test, still naming a script that the
    // next line deletes.
    engine::BrowserLauncher::SetOpenerProgram({});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cueplay::skin
