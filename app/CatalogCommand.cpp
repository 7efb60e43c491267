/*
 * Turns the words after `catalog` into one catalogue file and an exit status. RunCatalog first
 * reads the arguments into strings, then checks that the required ones are there and that the
 * version fits, and only then touches the disk. CatalogBuilder::Build makes the whole catalogue in
 * memory, and its XML is written in a single call, so a failed build leaves the output as it was.
 * Messages about trouble go to stderr; help and the closing summary go to stdout.
 */
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Command.h"
#include "content/loading/CatalogBuilder.h"
#include "platform/storage/TextFile.h"

namespace cueplay::app {
namespace {

namespace fs = std::filesystem;

void PrintCatalogHelp() {
    std::printf(
        "Usage: cueplay catalog DIR -o FILE --version N [--modules FILE]\n"
        "\n"
        "Writes the content host's bundle catalogue (assetbundles/bundles_data.xml) for the content\n"
        "bundles in DIR, the folder the player downloads them from. Every bundle is opened and listed\n"
        "under its own name, which must also be its file name there. The player offers a module when\n"
        "a SCORM activity of the learner's course has its display name (letter case ignored).\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE  the catalogue to write (replaced only once it is complete)\n"
        "  --version N        the catalogue's bundle version, a whole number from 1 up; raising it\n"
        "                     makes every device download its bundles again\n"
        "  --modules FILE     display names, types and regions (default: DIR/modules.txt)\n"
        "  -h, --help         show this help\n"
        "\n"
        "The modules file lists one module a line, in the order the player offers them:\n"
        "\n"
        "    # bundle name | display name | module type | module region\n"
        "    pump | Pump Basics | Pump | EU\n"
        "    valve | Valve Care\n"
        "\n"
        "Type and region may be left out; blank lines and lines starting with '#' are skipped. Every\n"
        "bundle in DIR needs a line, and every line a bundle. Other files in DIR are an error, except\n"
        "hidden files, '.part' files, the modules file and the output.\n");
}

// A positive whole number in plain decimal digits that fits the catalogue's 32-bit field.
bool ParseVersion(const std::string& text, int32_t& version) {
    // INT32_MAX, 2147483647, has ten digits, so a longer text is refused before std::stoll could
    // overflow and throw. Signs, spaces and points fail the digit test: "+5" and "1.0" are both
    // refused, and so is "00000000001", which is too long although its value is 1.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return false;
    long long value = std::stoll(text);
    // Ten digits can still be too large for the field: "3000000000" gets this far and is refused
    // here, as is "0". The check has to come before the narrowing cast.
    if (value < 1 || value > INT32_MAX)
        return false;
    version = static_cast<int32_t>(value);
    return true;
}

}  // namespace

// A wrong command line gives EXIT_USAGE and a failed build or write EXIT_FAILURE_. `version` and
// the default modules path are worked out after the loop, so the arguments may come in any order.
int RunCatalog(const std::vector<std::string>& args) {
    std::string folder, output, modules, versionText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` on, so the loop does not
        // read it again as a folder or an option. The value may itself start with a dash. An
        // option given twice keeps its last value.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay catalog: %s needs a value\n", a.c_str());
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            PrintCatalogHelp();
            return EXIT_OK;
        } else if (a == "-o" || a == "--output") {
            if (!value(output))
                return EXIT_USAGE;
        } else if (a == "--version") {
            if (!value(versionText))
                return EXIT_USAGE;
        } else if (a == "--modules") {
            if (!value(modules))
                return EXIT_USAGE;
        } else if (a.starts_with("-") && a != "-") {
            std::fprintf(stderr, "cueplay catalog: unknown option '%s' (see 'cueplay catalog --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        } else if (folder.empty()) {
            // A lone "-" also ends up here, as a folder name.
            folder = a;
        } else {
            std::fprintf(stderr, "cueplay catalog: one folder only ('%s' and '%s' given)\n", folder.c_str(),
                         a.c_str());
            return EXIT_USAGE;
        }
    }
    const char* usage = "Usage: cueplay catalog DIR -o FILE --version N [--modules FILE]\n";
    // An empty value, as in `-o ""`, counts as not given. Only the first missing item is named, in
    // the order folder, output, version.
    if (folder.empty() || output.empty() || versionText.empty()) {
        std::fprintf(stderr, "cueplay catalog: %s\n%s",
                     folder.empty()   ? "no folder given"
                     : output.empty() ? "no output given (-o FILE)"
                                      : "no version given (--version N)",
                     usage);
        return EXIT_USAGE;
    }
    int32_t version = 0;
    if (!ParseVersion(versionText, version)) {
        std::fprintf(stderr, "cueplay catalog: the version must be a whole number from 1 to %d, not '%s'\n",
                     INT32_MAX, versionText.c_str());
        return EXIT_USAGE;
    }
    // The default depends on DIR, which may stand after the options, so it can only be filled in
    // now.
    if (modules.empty())
        modules = (fs::path(folder) / "modules.txt").string();

    // The output's path goes along because the file may lie in DIR, where files that are not
    // bundles are otherwise an error.
    loading::CatalogResult result = loading::CatalogBuilder::Build(folder, modules, version, {output});
    if (!result.Ok) {
        std::fprintf(stderr, "cueplay catalog: nothing written:\n%s\n", result.Error.c_str());
        return EXIT_FAILURE_;
    }
    // Making the path absolute gives a bare "catalog.xml" the current folder as its parent instead
    // of an empty path. `ec` keeps these calls from throwing; a folder that could not be made
    // shows up as a failed write below.
    std::error_code ec;
    fs::path parent = fs::absolute(output, ec).parent_path();
    fs::create_directories(parent, ec);
    storage::WriteResult written = storage::TextFile::WriteText(output, result.Data.ToXml());
    if (!written.Ok) {
        std::fprintf(stderr, "cueplay catalog: cannot write %s: %s\n", output.c_str(), written.Error.c_str());
        return EXIT_FAILURE_;
    }
    std::printf("wrote %s: %zu module%s at bundle version %d\n", output.c_str(), result.Data.Bundles.size(),
                result.Data.Bundles.size() == 1 ? "" : "s", version);
    return EXIT_OK;
}

}  // namespace cueplay::app
