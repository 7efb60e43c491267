#include "platform/bundle/Bundle.h"
#include "tests/platform/bundle/BundleFixture.h"
#include "tests/support/TestWorld.h"

namespace cueplay::bundle {
namespace {

namespace fs = std::filesystem;

using testing::CommandResult;
using testing::PackedBundle;
using testing::Quote;
using testing::RunCueplay;
using testing::Slurp;
using testing::Spit;

TEST_F(PackedBundle, PackNamesTheBundleAfterTheFolderOrAsToldAndReplacesTheOutput) {
    cueplay::testing::TestWorld tw;
    CommandResult r =
        RunCueplay("pack " + Quote(source.string()) + " --name pump_v2 -o " + Quote(bundleFile.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("packed 4 assets"), std::string::npos) << r.output;
    auto b = Bundle::Open(bundleFile);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Name(), "pump_v2");
    EXPECT_EQ(b->LoadText("AllSteps_Nodes.xml"), lesson);
}

TEST_F(PackedBundle, PackRefusesWhatIsNotAPlainFileAndLeavesTheOldBundle) {
    const std::string before = Slurp(bundleFile);
    const std::string out = " -o " + Quote(bundleFile.string());
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string args;
        int status;
        const char* message;
    };
    const std::string src = Quote(source.string());
    const std::vector<Case> cases = {
        {"name with a folder", [] {}, "pack " + src + " --name ../evil" + out, 1,
         "bundle name '../evil' is refused"},
        {"name with a colon", [] {}, "pack " + src + " --name c:pump" + out, 1, "may not contain ':'"},
        {"sub-folder", [&] { fs::create_directories(source / "Images"); }, "pack " + src + out, 1,
         "'Images' is a folder"},
        {"backslash in a file name", [&] { Spit(source / "img\\a.png", "x"); }, "pack " + src + out, 1,
         "file 'img\\a.png' is refused"},
        {"symbolic link", [&] { fs::create_symlink("/etc/passwd", source / "passwd"); }, "pack " + src + out,
         1, "'passwd' is a symbolic link"},
        {"reserved manifest name", [&] { Spit(source / "bundle.json", "{}"); }, "pack " + src + out, 1,
         "'bundle.json' is reserved"},
        {"output inside the folder", [] {}, "pack " + src + " -o " + Quote((source / "x.bundle").string()), 1,
         "must not be written inside"},
        {"missing folder", [] {}, "pack " + Quote((root / "nope").string()) + out, 1, "is not a folder"},
        {"empty folder", [&] { fs::create_directories(root / "empty"); },
         "pack " + Quote((root / "empty").string()) + out, 1, "holds no files"},
        {"no output", [] {}, "pack " + src, 2, "no output given"},
        {"unknown option", [] {}, "pack " + src + out + " --fast", 2, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        c.prepare();
        CommandResult r = RunCueplay(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        EXPECT_EQ(Slurp(bundleFile), before) << c.what;
        for (const char* extra : {"Images", "img\\a.png", "passwd", "bundle.json"})
            fs::remove_all(source / extra);
    }
}

TEST(PackCommandTest, HelpExplainsTheCommand) {
    CommandResult r = RunCueplay("pack --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Usage: cueplay pack DIR -o BUNDLE [--name NAME]"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("bundle.json is reserved"), std::string::npos);
}

}  // namespace
}  // namespace cueplay::bundle
