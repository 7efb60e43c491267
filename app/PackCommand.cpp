#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Command.h"
#include "platform/bundle/BundleWriter.h"

namespace cueplay::app {
namespace {

namespace fs = std::filesystem;

void PrintPackHelp() {
    std::printf(
        "Usage: cueplay pack DIR -o BUNDLE [--name NAME]\n"
        "\n"
        "Builds a content bundle from the files of DIR: every lesson and step document, image and\n"
        "colour map the module needs, side by side (no sub-folders). The bundle records its name and\n"
        "the file name of each asset; the player looks assets up by that file name.\n"
        "\n"
        "Options:\n"
        "  -o, --output BUNDLE  the bundle file to write (replaced only once it is complete)\n"
        "  --name NAME          the bundle's name (default: the name of DIR); it must match the\n"
        "                       module's BundleName in the catalogue\n"
        "  -h, --help           show this help\n"
        "\n"
        "Names must be plain file names: no '/' or '\\', no control characters, none of < > : \" | ? *\n"
        "and no trailing dot or space. The name bundle.json is reserved for the manifest.\n");
}

}  // namespace

int RunPack(const std::vector<std::string>& args) {
    std::string folder, output, name;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay pack: %s needs a value\n", a.c_str());
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            PrintPackHelp();
            return EXIT_OK;
        } else if (a == "-o" || a == "--output") {
            if (!value(output))
                return EXIT_USAGE;
        } else if (a == "--name") {
            if (!value(name))
                return EXIT_USAGE;
        } else if (a.starts_with("-") && a != "-") {
            std::fprintf(stderr, "cueplay pack: unknown option '%s' (see 'cueplay pack --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        } else if (folder.empty()) {
            folder = a;
        } else {
            std::fprintf(stderr, "cueplay pack: one folder only ('%s' and '%s' given)\n", folder.c_str(),
                         a.c_str());
            return EXIT_USAGE;
        }
    }
    if (folder.empty() || output.empty()) {
        std::fprintf(stderr, "cueplay pack: %s\nUsage: cueplay pack DIR -o BUNDLE [--name NAME]\n",
                     folder.empty() ? "no folder given" : "no output given (-o BUNDLE)");
        return EXIT_USAGE;
    }
    if (name.empty()) {
        std::error_code ec;
        name = fs::weakly_canonical(fs::absolute(folder), ec).filename().string();
    }

    bool terminal = ::isatty(STDERR_FILENO) == 1;
    int shown = -1;
    auto progress = [&](double fraction) {
        int percent = static_cast<int>(fraction * 100.0);
        if (!terminal || percent == shown)
            return;
        shown = percent;
        std::fprintf(stderr, "\rpacking %s: %3d%%", name.c_str(), percent);
        std::fflush(stderr);
    };
    bundle::PackResult result = bundle::BundleWriter::Pack(folder, output, name, progress);
    if (terminal && shown >= 0)
        std::fprintf(stderr, "\n");
    if (!result.Ok) {
        std::fprintf(stderr, "cueplay pack: %s\n", result.Error.c_str());
        return EXIT_FAILURE_;
    }
    std::printf("packed %zu asset%s into %s (bundle '%s', %ju bytes)\n", result.AssetCount,
                result.AssetCount == 1 ? "" : "s", output.c_str(), name.c_str(), result.Bytes);
    return EXIT_OK;
}

}  // namespace cueplay::app
