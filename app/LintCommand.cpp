/*
 * Reads the lint command line, opens PATH as a folder or a content bundle and sends it down one of
 * two routes. A source holding a skin manifest goes to the skin reader; any other goes to the
 * lesson linter, with a video prober attached when a content host was given. Both routes hand
 * their problems to a LintReport, whose error count decides the exit status. Command-line mistakes
 * return before PATH is touched.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/Command.h"
#include "app/LintReport.h"
#include "app/VideoProber.h"
#include "content/schema/BundleContentSource.h"
#include "content/schema/FolderContentSource.h"
#include "content/schema/LessonLinter.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "skin/base/SkinReader.h"

namespace cueplay::app {
namespace {

void PrintLintHelp() {
    std::printf(
        "Usage: cueplay lint PATH [--type T] [--region R] [--name NAME] [--content-host DIR|URL]\n"
        "\n"
        "Reads a module's lesson (AllSteps_Nodes.xml) and every step document it names exactly as\n"
        "the player does - content tokens, binding, finishing steps, placeholder expansion - and\n"
        "reports what would fail or misbehave at play time: documents, images and colour maps that\n"
        "are named but missing, elements and attributes the player does not know (with the name\n"
        "meant), rich-text tags written raw inside XML, image indices out of range, correct answers\n"
        "no option offers, questions a video reaches without the entries the activity reads,\n"
        "questions the paused video can never reach, unknown node types and unexpanded placeholders.\n"
        "\n"
        "PATH is a content bundle (as 'cueplay pack' makes it) or a folder holding the module's\n"
        "files as they go into one. In a folder, files are found by name in any sub-folder, as the\n"
        "player finds them in a bundle by the last part of their path; two files of one name are an\n"
        "error.\n"
        "\n"
        "Options:\n"
        "  --type T     read as a module of type T (as the catalogue's ModuleType gives it);\n"
        "               without it the module is read untyped and variant blocks stay as written\n"
        "  --region R   the module's region (ModuleRegion), used with --type\n"
        "  --name NAME  the bundle's name (the catalogue's BundleName); the lesson's own\n"
        "               <ModuleBundleData> must agree. A bundle knows its name already.\n"
        "  --content-host DIR|URL\n"
        "               also check every video on the content host (a folder, a file:// or an\n"
        "               http(s):// address, as content-host-url): each is there at\n"
        "               videos/NAME/VIDEO_new.mp4, plays in the player's media stack, and every cue\n"
        "               point lies within its video\n"
        "  -h, --help   show this help\n"
        "\n"
        "A skin (a folder or bundle holding skin.txt) is checked as the player reads one: every\n"
        "line of its manifest, and every picture it names is there and decodes.\n"
        "\n"
        "Every problem is printed as FILE:LINE: error|warning: message.\n"
        "Exit status: 0 no errors (warnings allowed), 1 errors found or PATH unreadable,\n"
        "2 the command line was wrong.\n");
}

// A lesson folder whose pictures the build draws says so in this file, so that linting the
// folder of a fresh checkout says where they are instead of listing each one as missing.
constexpr const char* MADE_BY_BUILD = "made-by-build.txt";

// A file that is empty or cannot be opened gives an empty string, not an error.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

int RunLint(const std::vector<std::string>& args) {
    std::string path, moduleType, moduleRegion, bundleName, contentHost;
    bool regionGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parsing at once: a mistake before it is still reported, but arguments
        // after it are not looked at.
        if (a == "-h" || a == "--help") {
            PrintLintHelp();
            return EXIT_OK;
        }
        if (a == "--type" || a == "--region" || a == "--name" || a == "--content-host") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay lint: %s needs a value\n", a.c_str());
                return EXIT_USAGE;
            }
            std::string& into = a == "--type"     ? moduleType
                                : a == "--region" ? moduleRegion
                                : a == "--name"   ? bundleName
                                                  : contentHost;
            // The next argument is taken whatever it looks like, so `--type --region` makes
            // "--region" the type. `a` still refers to the option itself after the index moves on,
            // and the next line relies on that.
            into = args[++i];
            // Kept apart from the value, so that even an empty region given without a type brings
            // the warning below.
            regionGiven = regionGiven || a == "--region";
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "cueplay lint: unknown option '%s' (see 'cueplay lint --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        } else if (path.empty()) {
            path = a;
        } else {
            std::fprintf(stderr, "cueplay lint: one PATH only ('%s' and '%s')\n", path.c_str(), a.c_str());
            return EXIT_USAGE;
        }
    }
    // An empty string given as PATH also ends here, since it leaves `path` empty.
    if (path.empty()) {
        std::fprintf(stderr, "cueplay lint: no PATH given (see 'cueplay lint --help')\n");
        return EXIT_USAGE;
    }
    if (regionGiven && moduleType.empty())
        std::fprintf(stderr,
                     "cueplay lint: --region has no effect without --type (the player resolves no "
                     "variants for an untyped module)\n");

    // The error_code overloads keep the filesystem calls from throwing; a path that cannot be
    // examined then counts as neither a folder nor existing.
    std::error_code ec;
    std::unique_ptr<XMLSchema::IContentSource> source;
    bool isFolder = std::filesystem::is_directory(path, ec);
    if (isFolder) {
        source = std::make_unique<XMLSchema::FolderContentSource>(path);
    } else if (std::filesystem::exists(path, ec)) {
        auto opened = XMLSchema::BundleContentSource::Open(path);
        if (!opened) {
            std::fprintf(stderr, "cueplay lint: '%s' is neither a folder nor a content bundle\n",
                         path.c_str());
            return EXIT_FAILURE_;
        }
        // A bundle's own name wins over --name. A difference is mentioned on standard error but is
        // not counted as an error.
        if (!bundleName.empty() && bundleName != opened->Bundle().Name())
            std::fprintf(stderr, "cueplay lint: the bundle is named '%s'; --name %s is not used\n",
                         opened->Bundle().Name().c_str(), bundleName.c_str());
        // The name has to be taken before the next line moves the bundle into `source`. For a
        // folder, the name stays as --name gave it, possibly empty.
        bundleName = opened->Bundle().Name();
        source = std::move(opened);
    } else {
        std::fprintf(stderr, "cueplay lint: '%s' does not exist\n", path.c_str());
        return EXIT_FAILURE_;
    }

    std::filesystem::path note = std::filesystem::path(path) / MADE_BY_BUILD;
    // The note counts in folders only, so a bundle has each missing picture reported on its own.
    bool madeByBuild = isFolder && std::filesystem::is_regular_file(note, ec);
    // A skin is finished inside this block, so the type, region, name and content host options
    // have no influence on its result.
    if (source->Contains(skin::SkinReader::MANIFEST)) {
        skin::SkinReader::Result read = skin::SkinReader::Read(*source);
        LintReport report(*source);
        // Folding has to be set up before Print, which decides for each problem whether to fold
        // it.
        if (madeByBuild)
            report.FoldMissingPictures(path, FirstLine(note));
        report.Print(read.Problems);
        std::printf("%s in the skin %s\n", report.Summary().c_str(), path.c_str());
        return report.Errors() > 0 ? EXIT_FAILURE_ : EXIT_OK;
    }

    XMLSchema::LessonLinter linter(*source, moduleType, moduleRegion);
    linter.SetBundleName(bundleName);
    // Declared outside the block so that the prober is still alive when Run uses it through the
    // plain pointer. The world comes first because locals are destroyed in reverse order, which
    // ends the prober before the world it was built on.
    std::unique_ptr<engine::World> world;
    std::unique_ptr<VideoProber> prober;
    if (!contentHost.empty()) {
        world = std::make_unique<engine::World>();
        media::MediaBackend::Current().AudioOutput = false;
        // The player's own log lines about each video would drown the report.
        engine::Log::SetConsoleEnabled(false);
        prober = std::make_unique<VideoProber>(*world, contentHost);
        linter.SetVideoProbe(prober.get());
    }
    std::vector<XMLSchema::LintProblem> problems = linter.Run();

    LintReport report(*source);
    if (madeByBuild)
        report.FoldMissingPictures(path, FirstLine(note));
    report.Print(problems);

    // With type T, region R and five documents this gives "2 errors, 1 warning in 5 documents read
    // as type T, region R". A region without a type is left out, as it was not used.
    std::string summary = report.Summary() + " in " + std::to_string(linter.DocumentsRead()) + " document" +
                          (linter.DocumentsRead() == 1 ? "" : "s") + " read" +
                          (moduleType.empty() ? " (untyped module)" : " as type " + moduleType) +
                          (moduleRegion.empty() || moduleType.empty() ? "" : ", region " + moduleRegion);
    if (prober)
        summary += "; " + std::to_string(linter.VideosProbed()) + " video" +
                   (linter.VideosProbed() == 1 ? "" : "s") + " checked on " + contentHost;
    std::printf("%s\n", summary.c_str());
    // Warnings alone still give success, and so do folded pictures, which the report counts as
    // neither errors nor warnings.
    return report.Errors() > 0 ? EXIT_FAILURE_ : EXIT_OK;
}

}  // namespace cueplay::app
