#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/Command.h"
#include "content/schema/BundleContentSource.h"
#include "content/schema/FolderContentSource.h"
#include "content/schema/LessonLinter.h"

namespace cueplay::app {
namespace {

void PrintLintHelp() {
    std::printf(
        "Usage: cueplay lint PATH [--type T] [--region R]\n"
        "\n"
        "Reads a module's lesson (AllSteps_Nodes.xml) and every step document it names exactly as\n"
        "the player does - content tokens, binding, finishing steps, placeholder expansion - and\n"
        "reports what would fail or misbehave at play time: documents, images and colour maps that\n"
        "are named but missing, image indices out of range, questions a video reaches without the\n"
        "entries the activity reads, questions the paused video can never reach, unknown node\n"
        "types and unexpanded placeholders.\n"
        "\n"
        "PATH is a content bundle (as 'cueplay pack' makes it) or a folder holding the module's\n"
        "files as they go into one.\n"
        "\n"
        "Options:\n"
        "  --type T     read as a module of type T (as the catalogue's ModuleType gives it);\n"
        "               without it the module is read untyped and variant blocks stay as written\n"
        "  --region R   the module's region (ModuleRegion), used with --type\n"
        "  -h, --help   show this help\n"
        "\n"
        "Every problem is printed as FILE:LINE: error|warning: message.\n"
        "Exit status: 0 no errors (warnings allowed), 1 errors found or PATH unreadable,\n"
        "2 the command line was wrong.\n");
}

const char* LevelName(XMLSchema::LintProblem::Severity level) {
    return level == XMLSchema::LintProblem::Severity::Error ? "error" : "warning";
}

}  // namespace

int RunLint(const std::vector<std::string>& args) {
    std::string path;
    std::string moduleType;
    std::string moduleRegion;
    bool regionGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            PrintLintHelp();
            return EXIT_OK;
        }
        if (a == "--type" || a == "--region") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay lint: %s needs a value\n", a.c_str());
                return EXIT_USAGE;
            }
            (a == "--type" ? moduleType : moduleRegion) = args[++i];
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
    if (path.empty()) {
        std::fprintf(stderr, "cueplay lint: no PATH given (see 'cueplay lint --help')\n");
        return EXIT_USAGE;
    }
    if (regionGiven && moduleType.empty())
        std::fprintf(stderr,
                     "cueplay lint: --region has no effect without --type (the player resolves no "
                     "variants for an untyped module)\n");

    std::error_code ec;
    std::unique_ptr<XMLSchema::IContentSource> source;
    if (std::filesystem::is_directory(path, ec)) {
        source = std::make_unique<XMLSchema::FolderContentSource>(path);
    } else if (std::filesystem::exists(path, ec)) {
        source = XMLSchema::BundleContentSource::Open(path);
        if (!source) {
            std::fprintf(stderr, "cueplay lint: '%s' is neither a folder nor a content bundle\n",
                         path.c_str());
            return EXIT_FAILURE_;
        }
    } else {
        std::fprintf(stderr, "cueplay lint: '%s' does not exist\n", path.c_str());
        return EXIT_FAILURE_;
    }
    XMLSchema::LessonLinter linter(*source, moduleType, moduleRegion);
    std::vector<XMLSchema::LintProblem> problems = linter.Run();

    int errors = 0;
    int warnings = 0;
    for (const XMLSchema::LintProblem& p : problems) {
        std::string where = source->Describe(p.Asset);
        if (p.Line > 0)
            where += ":" + std::to_string(p.Line);
        std::printf("%s: %s: %s\n", where.c_str(), LevelName(p.Level), p.Message.c_str());
        (p.Level == XMLSchema::LintProblem::Severity::Error ? errors : warnings)++;
    }
    std::printf("%d error%s, %d warning%s in %d document%s read%s%s\n", errors, errors == 1 ? "" : "s",
                warnings, warnings == 1 ? "" : "s", linter.DocumentsRead(),
                linter.DocumentsRead() == 1 ? "" : "s",
                moduleType.empty() ? " (untyped module)" : (" as type " + moduleType).c_str(),
                moduleRegion.empty() || moduleType.empty() ? "" : (", region " + moduleRegion).c_str());
    return errors > 0 ? EXIT_FAILURE_ : EXIT_OK;
}

}  // namespace cueplay::app
