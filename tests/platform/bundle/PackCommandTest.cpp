/*
 * Runs the pack command as a user would and judges it by exit status, printed messages and the
 * bundle it leaves behind. The fixture has already packed the module once, so each of its tests
 * starts with an existing bundle that a successful run may replace and a refused run must leave
 * byte for byte as it was. Later tests pack a module laid out in folders, where the lesson is
 * linted first and decides the bundle's name, and finally check the help text.
 */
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
using testing::WritePng;

TEST_F(PackedBundle, PackNamesTheBundleAfterTheFolderOrAsToldAndReplacesTheOutput) {
    cueplay::testing::TestWorld tw;
    // The output path already holds the bundle from the fixture, and the given name wins over the
    // folder's name, pump.
    CommandResult r =
        RunCueplay("pack " + Quote(source.string()) + " --name pump_v2 -o " + Quote(bundleFile.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    // The four are the lesson, the two good pictures and broken.png, whose content does not stop
    // the packing.
    EXPECT_NE(r.output.find("packed 4 assets"), std::string::npos) << r.output;
    auto b = Bundle::Open(bundleFile);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Name(), "pump_v2");
    EXPECT_EQ(b->LoadText("AllSteps_Nodes.xml"), lesson);
}

TEST_F(PackedBundle, PackRefusesWhatIsNotAPlainFileAndLeavesTheOldBundle) {
    const std::string before = Slurp(bundleFile);
    const std::string out = " -o " + Quote(bundleFile.string());
    // prepare puts the offending item into the folder just before the run. Status 1 means the
    // input was refused, 2 that the command line itself was wrong.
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
        {"two files of one name in different folders",
         [&] {
             // The folder already has a map.png at its top. Assets lose their folders when packed,
             // so both files would end up under the same name.
             fs::create_directories(source / "Images");
             Spit(source / "Images" / "map.png", "x");
         },
         "pack " + src + out, 1,
         "two files are named 'map.png': 'Images/map.png' and 'map.png'; the player finds assets by file "
         "name"},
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
        // Run inside the loop and not while the table is built, because the cases share one source
        // folder and would otherwise see each other's files.
        c.prepare();
        CommandResult r = RunCueplay(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        // Holds for each case, including those that stop at the command line: the earlier bundle
        // is still there unchanged.
        EXPECT_EQ(Slurp(bundleFile), before) << c.what;
        // Removes what a case may have added, since a leftover would make the next run fail for
        // the wrong reason. Names that do not exist are ignored, and for the symbolic link only
        // the link is deleted.
        for (const char* extra : {"Images", "img\\a.png", "passwd", "bundle.json"})
            fs::remove_all(source / extra);
    }
}

// A module laid out in folders as its lesson's paths name them, linted before it is packed.
TEST_F(PackedBundle, PackLintsAFolderLaidOutAsTheLessonNamesIt) {
    fs::path module = root / "module";
    fs::create_directories(module / "steps");
    fs::create_directories(module / "img");
    fs::create_directories(module / "videos");
    fs::create_directories(module / ".git");
    // The lesson names its bundle valve while the folder is called module, so the name shows which
    // of them was used. BundleName is on the third line of the text, the line that the lint error
    // below quotes.
    Spit(module / "AllSteps_Nodes.xml",
         "<LessonSection>\n"
         "  <Nodes><Node type=\"OrderSteps\" instructions=\"Order\">steps/order.xml</Node></Nodes>\n"
         "  <ModuleBundleData><BundleName>valve</BundleName></ModuleBundleData>\n"
         "</LessonSection>\n");
    // The image path includes its folder and sits on the second line, which is again the line lint
    // reports.
    Spit(module / "steps" / "order.xml",
         "<OrderSteps>\n  <HitImages><Image>img/first.png</Image></HitImages>\n"
         "  <Steps><Step><Description>Open</Description><Image>0</Image></Step></Steps>\n</OrderSteps>\n");
    WritePng(module / "img" / "first.png");
    Spit(module / "videos" / "intro.mp4", "not packed");
    Spit(module / "notes.txt", "for the author");
    Spit(module / ".git" / "HEAD", "hidden");
    const std::string bundle = Quote((root / "valve.bundle").string());

    // Named after the lesson's BundleName; each file under its own name; the video left out.
    CommandResult r = RunCueplay("pack " + Quote(module.string()) + " -o " + bundle);
    ASSERT_EQ(r.status, 0) << r.output;
    // The four are the lesson, order.xml, first.png and notes.txt. The video is left out with a
    // warning, and the file under the hidden .git folder is not packed.
    EXPECT_NE(r.output.find("packed 4 assets"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("videos/intro.mp4: warning: left out: the player streams videos from the content "
                            "host (videos/valve/NAME_new.mp4)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("notes.txt: warning: the lesson never names this file; packed anyway"),
              std::string::npos)
        << r.output;
    auto b = Bundle::Open(root / "valve.bundle");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Name(), "valve");
    // Looked up by plain file name, although the lesson refers to it as steps/order.xml.
    EXPECT_TRUE(b->Contains("order.xml"));
    EXPECT_TRUE(b->Contains("first.png"));
    EXPECT_FALSE(b->Contains("intro.mp4"));
    EXPECT_FALSE(b->Contains("HEAD"));
    // Lets go of the open bundle before its file is packed over.
    b.reset();

    // Another name than the lesson's, and an error lint finds: refused, unless forced.
    fs::remove(module / "img" / "first.png");
    // Taken after the good run, so it can show that the refused run did not touch that bundle.
    const std::string before = Slurp(root / "valve.bundle");
    r = RunCueplay("pack " + Quote(module.string()) + " -o " + bundle + " --name pump");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(
        r.output.find("AllSteps_Nodes.xml:3: error: the lesson names its bundle 'valve', but the bundle is "
                      "'pump'"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("order.xml:2: error: image 'img/first.png' is missing"), std::string::npos)
        << r.output;
    // The two errors are the name that differs from the lesson's and the image deleted above; both
    // are reported in one run.
    EXPECT_NE(r.output.find("nothing packed: lint found 2 errors"), std::string::npos) << r.output;
    EXPECT_EQ(Slurp(root / "valve.bundle"), before);
    // The same command with --force packs in spite of both errors, and the name from the command
    // line is used instead of the lesson's.
    r = RunCueplay("pack " + Quote(module.string()) + " -o " + bundle + " --name pump --force");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("(bundle 'pump'"), std::string::npos) << r.output;
}

// Needs no module or bundle, so it does without the fixture. Asking for help counts as success,
// with status 0.
TEST(PackCommandTest, HelpExplainsTheCommand) {
    CommandResult r = RunCueplay("pack --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Usage: cueplay pack DIR -o BUNDLE [--name NAME]"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("bundle.json is reserved"), std::string::npos);
}

}  // namespace
}  // namespace cueplay::bundle
