/*
 * Turns a folder of lesson or skin files into one bundle: it parses the arguments, settles the
 * bundle's name, checks the content, picks the assets and hands them to the bundle writer. One
 * content source over the folder feeds the name lookup, the linter and the skin reader, and its
 * file list supplies the assets. The name must be settled before the linter runs, because the
 * linter is told it. The linter must run before the assets are picked, because the warning about
 * unnamed files reads the names it gathered. The report's error count then decides whether
 * anything is written.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Command.h"
#include "app/LintReport.h"
#include "content/schema/FolderContentSource.h"
#include "content/schema/LessonLinter.h"
#include "content/schema/LessonSection.h"
#include "content/schema/SchemaReader.h"
#include "platform/bundle/BundleNames.h"
#include "platform/bundle/BundleWriter.h"
#include "skin/base/SkinReader.h"

namespace cueplay::app {
namespace {

namespace fs = std::filesystem;
using XMLSchema::LintProblem;

// The whole text is the printf format string, so a percent sign added to it has to be doubled.
void PrintPackHelp() {
    std::printf(
        "Usage: cueplay pack DIR -o BUNDLE [--name NAME] [--type T] [--region R] [--force]\n"
        "\n"
        "Builds a content bundle from the files of DIR: the lesson, its step documents, images and\n"
        "colour maps. DIR may be laid out in folders as the lesson's paths name them\n"
        "(steps/valve.xml, img/valve.png); every file is stored under its file name alone, which is\n"
        "how the player looks assets up, so two files of one name are refused (both paths are named).\n"
        "The bundle records its name and the file name of each asset.\n"
        "\n"
        "The module is linted first, as 'cueplay lint DIR' does, and not packed while lint finds\n"
        "errors. Files the lesson never names are reported; videos are left out (the player streams\n"
        "them from the content host, never from a bundle), other files are packed anyway.\n"
        "\n"
        "Options:\n"
        "  -o, --output BUNDLE  the bundle file to write (replaced only once it is complete)\n"
        "  --name NAME          the bundle's name; it must match the module's BundleName in the\n"
        "                       catalogue and in the lesson's <ModuleBundleData>. Default: the\n"
        "                       lesson's BundleName when it names one, else the name of DIR\n"
        "  --type T, --region R lint the module as one of this type and region (see lint --help)\n"
        "  --force              pack even when lint finds errors\n"
        "  -h, --help           show this help\n"
        "\n"
        "Names must be plain file names: no '/' or '\\', no control characters, none of < > : \" | ? *\n"
        "and no trailing dot or space. The name bundle.json is reserved for the manifest. Hidden\n"
        "files and folders (starting with '.') are not part of the module.\n"
        "A folder holding skin.txt is a skin: it is checked as 'cueplay lint' checks a skin and\n"
        "packed whole; the bundle's name defaults to the folder's.\n"
        "Every problem is printed as FILE:LINE: error|warning: message.\n");
}

// Goes by the ending of the name alone, without regard to case, so CLIP.MP4 counts as a video; the
// file's content is not looked at.
bool IsVideoFile(const std::string& name) {
    std::string lower = name;
    // The parameter is an unsigned char because tolower is undefined for negative values other
    // than EOF, which is what the bytes of a non-ASCII name are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* extension : {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".avi"}) {
        if (lower.ends_with(extension))
            return true;
    }
    return false;
}

// The bundle name the lesson gives itself, when it gives exactly one plain name.
std::string LessonBundleName(XMLSchema::IContentSource& source) {
    // An empty result at any step here means "no name", and RunPack then falls back to the
    // folder's name.
    std::optional<std::string> text = source.LoadText(XMLSchema::LessonLinter::LESSON_ASSET);
    if (!text)
        return {};
    // With two bundles listed nothing tells which of them this folder is, so only a single entry
    // is accepted.
    auto read = XMLSchema::SchemaReader::Read<XMLSchema::LessonSection>(*text, "", "");
    if (!read.Success || read.Value->Bundles.size() != 1)
        return {};
    // Whitespace is treated before the check, so the check judges the name in the very form that
    // is returned.
    std::string name = XMLSchema::XMLUtils::FixWhitespace(read.Value->Bundles.front().BundleName);
    return bundle::BundleNames::IsPlainFileName(name) ? name : std::string();
}

}  // namespace

int RunPack(const std::vector<std::string>& args) {
    std::string folder, output, name, moduleType, moduleRegion;
    bool force = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so the loop's own
        // increment then steps past both. With "-o out.bundle" at i = 0, output becomes out.bundle
        // and the next turn starts at i = 2.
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
        } else if (a == "--name" || a == "--type" || a == "--region") {
            if (!value(a == "--name" ? name : a == "--type" ? moduleType : moduleRegion))
                return EXIT_USAGE;
        } else if (a == "--force") {
            force = true;
        } else if (a.starts_with("-") && a != "-") {
            // A lone "-" passes this test and is taken as the folder argument.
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
    std::error_code ec;
    // The overload with an error code answers false for a path that cannot be examined, where the
    // plain one would throw.
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "cueplay pack: '%s' is not a folder\n", folder.c_str());
        return EXIT_FAILURE_;
    }

    XMLSchema::FolderContentSource source(folder);
    const bundle::AssetFolder& files = source.Files();
    // An empty list says something about the folder only when reading it went well, hence the test
    // of Ok() first.
    if (files.Ok() && files.Assets().empty()) {
        std::fprintf(stderr, "cueplay pack: '%s' holds no files to pack\n", folder.c_str());
        return EXIT_FAILURE_;
    }
    // A skin is packed like a module, and checked the way the player reads a skin.
    bool isSkin = source.Contains(skin::SkinReader::MANIFEST);
    // The order of preference is --name, then the lesson's own name, then the folder's; a skin has
    // no lesson to ask and skips the middle step.
    if (name.empty() && !isSkin)
        name = LessonBundleName(source);
    // The path is made absolute and resolved first, so packing "." from inside /work/valve gives
    // the name valve and not a dot.
    if (name.empty())
        name = fs::weakly_canonical(fs::absolute(folder), ec).filename().string();

    // What the player would make of it, before anything is written.
    XMLSchema::LessonLinter linter(source, moduleType, moduleRegion);
    linter.SetBundleName(name);
    // Both checks give a list of LintProblem, so one report serves either. For a skin the linter
    // is built but not run, which is why the loop below asks for its named assets only for a
    // module.
    std::vector<LintProblem> problems = isSkin ? skin::SkinReader::Read(source).Problems : linter.Run();
    LintReport report(source);
    report.Print(problems);

    std::vector<std::string> assets;
    for (const auto& [asset, path] : files.Assets()) {
        std::string file = (fs::path(folder) / path).string();
        // Tested before the check for unnamed files, so a video gets one warning and not two; this
        // applies to skins as well.
        if (IsVideoFile(asset)) {
            report.PrintOwn(file, LintProblem::Severity::Warning,
                            "left out: the player streams videos from the content host (videos/" + name +
                                "/NAME_new.mp4), never from a bundle");
            continue;
        }
        if (!isSkin && !linter.NamedAssets().count(asset))
            report.PrintOwn(file, LintProblem::Severity::Warning,
                            "the lesson never names this file; packed anyway" +
                                std::string(moduleType.empty() ? " (a module with variants names some files "
                                                                 "only when linted with --type)"
                                                               : ""));
        assets.push_back(asset);
    }
    // Stands after the loop so that all findings are printed before the refusal. Warnings alone do
    // not stop the pack.
    if (report.Errors() > 0 && !force) {
        std::fprintf(stderr, "cueplay pack: nothing packed: lint found %s (fix them, or pack with --force)\n",
                     report.Summary().c_str());
        return EXIT_FAILURE_;
    }

    bool terminal = ::isatty(STDERR_FILENO) == 1;
    int shown = -1;
    // Draws only on a terminal, so redirected output is not filled with carriage returns, and only
    // when the whole percentage changes: 0.421 and 0.428 both give 42 and draw once.
    auto progress = [&](double fraction) {
        int percent = static_cast<int>(fraction * 100.0);
        if (!terminal || percent == shown)
            return;
        shown = percent;
        std::fprintf(stderr, "\rpacking %s: %3d%%", name.c_str(), percent);
        std::fflush(stderr);
    };
    bundle::PackResult result = bundle::BundleWriter::Pack(files, assets, output, name, progress);
    // shown is still -1 if no progress was drawn; otherwise the open line is ended here, before an
    // error message could run into it.
    if (terminal && shown >= 0)
        std::fprintf(stderr, "\n");
    if (!result.Ok) {
        std::fprintf(stderr, "cueplay pack: %s\n", result.Error.c_str());
        return EXIT_FAILURE_;
    }
    // The lint summary is repeated here because a forced pack can succeed with errors in it.
    std::printf("packed %zu asset%s into %s (bundle '%s', %ju bytes; lint: %s)\n", result.AssetCount,
                result.AssetCount == 1 ? "" : "s", output.c_str(), name.c_str(), result.Bytes,
                report.Summary().c_str());
    return EXIT_OK;
}

}  // namespace cueplay::app
