/*
 * Runs the `catalog` command as a separate process on a folder of packed bundles and a
 * modules.txt, and checks its exit status, its output and the catalogue it writes. One test takes
 * the good path to the end, letting the player's loader read the catalogue over HTTP and download
 * a bundle. The others separate two kinds of failure: status 1 for folder contents that are
 * refused, status 2 for mistakes on the command line.
 */
#include <gtest/gtest.h>

#include "content/loading/CatalogBuilder.h"
#include "tests/content/loading/LoaderFixture.h"

namespace cueplay::loading::testing {
namespace {

using bundle::testing::Quote;
using bundle::testing::RunCueplay;
using bundle::testing::Slurp;
using bundle::testing::Spit;

class CatalogCommandTest : public LoaderTest {
  protected:
    fs::path Folder() const { return content / "assetbundles"; }
    // Paths are quoted for the shell, but `extra` is appended as it stands, so a caller can put
    // quotes of its own in it, as the version ' 7' does.
    std::string Catalog(const std::string& extra) {
        return "catalog " + Quote(Folder().string()) + " -o " +
               Quote((Folder() / "bundles_data.xml").string()) + " " + extra;
    }
};

TEST_F(CatalogCommandTest, WritesTheCatalogueThePlayerReads) {
    PackBundle("pump");
    PackBundle("valve");
    Spit(Folder() / "modules.txt",
         "# bundle | display name | type | region\n\nvalve | Valve Care\r\npump | Pump Basics | Pump | EU\n");
    bundle::testing::CommandResult run = RunCueplay(Catalog("--version 12"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("2 modules at bundle version 12"), std::string::npos) << run.output;

    StartWorld(HostKind::Http);
    ASSERT_TRUE(Initialize(std::vector<Scorm>{{1, "pump basics"}, {2, "VALVE CARE"}}));
    // The order is that of modules.txt, with valve first, not the order of packing or of the
    // course's activities. The names match although their case differs, and the carriage return
    // after "Valve Care" must not end up in the name.
    std::vector<ModuleProfile> expected = {ModuleProfile("Valve Care", "valve"),
                                           ModuleProfile("Pump Basics", "pump", "Pump", "EU")};
    EXPECT_EQ(loader->ModuleProfiles(), expected);
    EXPECT_EQ(loader->BundleVersion(), 12);
    ASSERT_TRUE(Load(expected[1]));
    EXPECT_TRUE(downloaded.back().Success) << downloaded.back().Error;
}

TEST_F(CatalogCommandTest, RefusesWhatThePlayerCouldNotUseAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    std::vector<Case> cases = {
        {"a file that is not a bundle", [&] { Spit(Folder() / "README", "hello"); },
         "README: not a content bundle"},
        {"a bundle whose manifest has a wrong-typed field",
         [&] {
             bundle::testing::WriteZip(Folder() / "odd",
                                       {{"bundle.json", R"({"format":"1","name":"odd","assets":[]})"}});
         },
         "odd: not a content bundle"},
        {"a bundle under another name", [&] { PackBundle("valve", "valve.assetbundle"); },
         "rename the file to 'valve'"},
        {"a bundle without a line", [&] { PackBundle("extra"); }, "the bundle 'extra' has no line in"},
        {"a line without a bundle", [&] { Spit(Folder() / "modules.txt", "pump | Pump\nghost | Ghost\n"); },
         "no bundle 'ghost' in"},
        {"a line with one field", [&] { Spit(Folder() / "modules.txt", "pump\n"); },
         "modules.txt:1: expected"},
        {"a line with a path", [&] { Spit(Folder() / "modules.txt", "pump | Pump\n../x | X\n"); },
         "modules.txt:2: refusing the bundle name '../x'"},
        {"a bundle listed twice", [&] { Spit(Folder() / "modules.txt", "pump | Pump\npump | Again\n"); },
         "modules.txt:2: the bundle 'pump' is already listed on line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder keeps one case's mistake from failing the next, and makes a
        // catalogue found afterwards the work of this run.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        PackBundle("pump");
        Spit(Folder() / "modules.txt", "pump | Pump\n");
        // Comes after the valid files are written, because several cases overwrite modules.txt.
        c.arrange();
        bundle::testing::CommandResult run = RunCueplay(Catalog("--version 1"));
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(Folder() / "bundles_data.xml"));
    }
}

TEST_F(CatalogCommandTest, CommandLineMistakesAreUsageErrors) {
    // The folder exists, so a missing folder cannot be what makes these runs fail. 2147483648 is
    // one more than a signed 32-bit integer can hold.
    fs::create_directories(Folder());
    // The version is a positive whole number: the player compares it with the one a bundle was
    // fetched at, so a sign, a fraction or a zero would be a catalogue no deployer meant.
    for (const char* args : {"--version seven", "--version 2147483648", "--version 0", "--version -3",
                             "--version +4", "--version 1.5", "--version ' 7'", "--frobnicate"}) {
        bundle::testing::CommandResult run = RunCueplay(Catalog(args));
        EXPECT_EQ(run.status, 2) << args << ": " << run.output;
    }
    // The version is valid here; what is left out is the -o option.
    EXPECT_EQ(RunCueplay("catalog " + Quote(Folder().string()) + " --version 1").status, 2);
    bundle::testing::CommandResult help = RunCueplay("catalog --help");
    EXPECT_EQ(help.status, 0);
    // The help text shows the same four-field line that the first test feeds to the command, so
    // the documented format is one that is known to be accepted.
    EXPECT_NE(help.output.find("pump | Pump Basics | Pump | EU"), std::string::npos);
    EXPECT_NE(RunCueplay("--help").output.find("catalog"), std::string::npos);
}

}  // namespace
}  // namespace cueplay::loading::testing
