// `cueplay scorm`: one module as a SCORM 1.2 package for an LMS. The package holds the browser
// build of the player, the page around it, the font, a config.txt naming the content host and the
// module's name; the module's content and videos stay on the content host.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Command.h"
#include "content/loading/BundlesData.h"
#include "content/loading/ContentLoader.h"
#include "content/schema/XMLUtils.h"
#include "devserver/MoodleFormat.h"
#include "platform/bundle/ZipArchive.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/net/HttpRequest.h"
#include "platform/storage/TextFile.h"

namespace cueplay::app {
namespace {

namespace fs = std::filesystem;

// What the browser build must hold; build-web/player/ has exactly these.
const char* const PLAYER_FILES[] = {"index.html",   "cueplay-page.js", "cueplay.js",
                                    "cueplay.wasm", "DejaVuSans.ttf",  "DejaVuSans-Bold.ttf"};
// Bounds the wait for the whole catalogue request, not for a single read.
constexpr double CATALOGUE_TIMEOUT_SECONDS = 30.0;

void PrintScormHelp() {
    std::printf(
        "Usage: cueplay scorm --module NAME --content-host URL -o FILE.zip [options]\n"
        "\n"
        "Writes a SCORM 1.2 package of one module for an LMS (a Moodle SCORM activity): the player\n"
        "for the browser, the page that connects it to the LMS, the font, and a config.txt that\n"
        "points at the content host. The module's bundle and videos stay on the content host,\n"
        "which must answer the learner's browser with CORS headers (see the README).\n"
        "\n"
        "Options:\n"
        "  --module NAME        the module: its display name or bundle name in the content host's\n"
        "                       catalogue (assetbundles/bundles_data.xml, read to check it)\n"
        "  --content-host URL   the content host's http(s) address, as the learner's browser\n"
        "                       reaches it\n"
        "  -o, --output FILE    the package to write (.zip)\n"
        "  --config FILE        more config.txt lines for the package (certs-enabled,\n"
        "                       instructions-enabled); its content-host-url is replaced\n"
        "  --web-build DIR      the browser build (default: build-web/player beside the build,\n"
        "                       or share/cueplay/web when installed; $CUEPLAY_WEB_BUILD)\n"
        "  -h, --help           show this help\n");
}

// Reads the Linux link to the running program. Where it cannot be read the result is an empty
// path, and FindWebBuild then leaves out the places it derives from the program's folder.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// One missing file rejects the folder, so a half-finished build is not packaged. The error code
// overload makes an unreadable path count as missing instead of throwing.
bool HasPlayer(const fs::path& folder) {
    std::error_code ec;
    for (const char* name : PLAYER_FILES) {
        if (!fs::is_regular_file(folder / name, ec))
            return false;
    }
    return true;
}

// The browser build to package: the one named, else the usual places.
std::optional<fs::path> FindWebBuild(const std::string& given, std::string& error) {
    // A folder given on the command line is the sole candidate: if it is incomplete the search
    // fails rather than packaging some other build. Without one, the environment variable comes
    // first, then the places near the program, and an incomplete folder is passed over for the
    // next.
    std::vector<fs::path> candidates;
    if (!given.empty()) {
        candidates.push_back(given);
    } else {
        if (const char* env = std::getenv("CUEPLAY_WEB_BUILD"); env && *env)
            candidates.push_back(env);
        fs::path exe = ExecutableFolder();
        if (!exe.empty()) {
            // exe is already the program's folder, so its parent is one level further up: a
            // program in build/ finds build-web/player beside build/, and one in bin/ finds
            // share/cueplay/web beside bin/.
            candidates.push_back(exe.parent_path() / "build-web" / "player");
            candidates.push_back(exe.parent_path() / "share" / "cueplay" / "web");
        }
    }
    for (const fs::path& c : candidates) {
        if (HasPlayer(c))
            return c;
    }
    error = given.empty() ? "no browser build found (run: bash scripts/build-web.sh, or give --web-build DIR)"
                          : "'" + given +
                                "' is not a browser build: it lacks one of index.html, cueplay.js, "
                                "cueplay.wasm, cueplay-page.js and the fonts";
    return std::nullopt;
}

std::string JsonEscape(const std::string& s) {
    std::string out;
    // Six characters of escape and the closing null take 7 of the 8 bytes.
    char buffer[8];
    // Unsigned matters: where char is signed, the bytes of UTF-8 letters would be negative, pass
    // the test for control characters and be escaped one by one. This way they are copied
    // unchanged.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>') {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The content host's catalogue, fetched the way the player fetches it.
bool FetchCatalogue(const std::string& hostUrl, loading::BundlesData& out, std::string& error) {
    // The world is there so that the waiting loop has frames to run, as the player would.
    engine::World world;
    // The path is appended directly, so hostUrl must end in a slash; RunScorm adds it before
    // calling.
    net::HttpRequest request = net::HttpRequest::Get(hostUrl + "assetbundles/bundles_data.xml");
    request.Send();
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(CATALOGUE_TIMEOUT_SECONDS);
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "the content host did not answer in time";
            return false;
        }
        // One engine frame per turn, then a short sleep so the wait does not take up a whole
        // processor core.
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A completed exchange is not enough: a 404 page arrives without a network error, and its body
    // must not be parsed as a catalogue.
    if (request.IsNetworkError() || request.Status() != 200) {
        error = "cannot read " + request.Url() + ": " + request.Error();
        return false;
    }
    auto catalogue = XMLSchema::XMLUtils::DeserializeText<loading::BundlesData>(request.Body());
    if (!catalogue) {
        error = request.Url() + " is not a bundle catalogue";
        return false;
    }
    // Written only on success, so on any failure the caller's catalogue stays as it was.
    out = std::move(*catalogue);
    return true;
}

// Builds the manifest as text around one id, from which the identifiers are formed: abc gives
// ORG-abc, ITEM-abc and RES-abc. The references must keep matching them, the default organization
// to ORG- and the item's identifierref to RES-, or the LMS finds nothing to launch. The title and
// file names are escaped here but the id goes in as it is, so the caller has to check it first.
std::string Manifest(const std::string& id, const std::string& title, const std::vector<std::string>& files) {
    std::string m =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest identifier=\"cueplay-" +
        id +
        "\" version=\"1.0\"\n"
        "          xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n"
        "          xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n"
        "          xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "          xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
        "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
        "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">\n"
        "  <metadata>\n"
        "    <schema>ADL SCORM</schema>\n"
        "    <schemaversion>1.2</schemaversion>\n"
        "  </metadata>\n"
        "  <organizations default=\"ORG-" +
        id +
        "\">\n"
        "    <organization identifier=\"ORG-" +
        id +
        "\">\n"
        "      <title>" +
        devserver::MoodleFormat::XmlEscape(title) +
        "</title>\n"
        "      <item identifier=\"ITEM-" +
        id + "\" identifierref=\"RES-" + id +
        "\" isvisible=\"true\">\n"
        "        <title>" +
        devserver::MoodleFormat::XmlEscape(title) +
        "</title>\n"
        "        <adlcp:masteryscore>80</adlcp:masteryscore>\n"
        "      </item>\n"
        "    </organization>\n"
        "  </organizations>\n"
        "  <resources>\n"
        "    <resource identifier=\"RES-" +
        id + "\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"index.html\">\n";
    for (const std::string& f : files)
        m += "      <file href=\"" + devserver::MoodleFormat::XmlEscape(f) + "\"/>\n";
    m += "    </resource>\n  </resources>\n</manifest>\n";
    return m;
}

}  // namespace

// Checks what can be checked locally first, the options, the configuration and the browser build,
// and only then asks the content host. The output file is written last, after the module is found
// and its bundle name accepted. Bad options and an unreadable configuration return EXIT_USAGE;
// later failures return EXIT_FAILURE_.
int RunScorm(const std::vector<std::string>& args) {
    std::string module, host, output, configFile, webBuild;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the command at once, even when needed options are absent, but an unknown
        // option before it is reported first.
        if (a == "-h" || a == "--help") {
            PrintScormHelp();
            return EXIT_OK;
        }
        // Each remaining option takes one value, so parsing comes down to choosing the string to
        // fill. Giving an option twice keeps the last value.
        std::string* target = a == "--module"                  ? &module
                              : a == "--content-host"          ? &host
                              : (a == "-o" || a == "--output") ? &output
                              : a == "--config"                ? &configFile
                              : a == "--web-build"             ? &webBuild
                                                               : nullptr;
        if (!target) {
            std::fprintf(stderr, "cueplay scorm: unknown option '%s' (see 'cueplay scorm --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        }
        // Guards the step to the next argument below. The value itself is not examined, so one
        // that looks like an option is taken as a value.
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "cueplay scorm: %s needs a value\n", a.c_str());
            return EXIT_USAGE;
        }
        *target = args[++i];
    }
    // An option given with an empty value counts as absent.
    if (module.empty() || host.empty() || output.empty()) {
        std::fprintf(stderr, "cueplay scorm: --module, --content-host and -o are all needed (see --help)\n");
        return EXIT_USAGE;
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test. It is
    // case-sensitive, so a scheme in capitals is refused.
    if (host.rfind("http://", 0) != 0 && host.rfind("https://", 0) != 0) {
        std::fprintf(stderr,
                     "cueplay scorm: --content-host takes the http(s) address a browser reaches, not '%s'\n",
                     host.c_str());
        return EXIT_USAGE;
    }
    // Both the catalogue request and the package's config.txt use the address in this form.
    if (!host.ends_with('/'))
        host += '/';
    std::string extraConfig;
    if (!configFile.empty()) {
        storage::ReadResult read = storage::TextFile::ReadText(configFile);
        if (!read.Ok()) {
            std::fprintf(stderr, "cueplay scorm: cannot read the configuration '%s'\n", configFile.c_str());
            return EXIT_USAGE;
        }
        // Every line but the content host's, which this package names itself.
        size_t start = 0;
        const std::string& text = read.Text;
        // Splits at either line-end character, so a Windows line end yields an extra empty line
        // between its two characters; the test for empty lines below drops it. A last line without
        // a line end is still taken.
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            // Without a colon the find gives npos and the whole line becomes the key, so such a
            // line is kept.
            std::string key = line.substr(0, line.find(':'));
            while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
                key.pop_back();
            while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front())))
                key.erase(key.begin());
            // Trimming serves the comparison only: spaces around the name do not hide a
            // content-host-url line, while other lines are copied with their spacing. Each gets a
            // line break, so the host line added later starts on its own line.
            if (!line.empty() && key != "content-host-url")
                extraConfig += line + "\n";
        }
    }
    std::string error;
    std::optional<fs::path> player = FindWebBuild(webBuild, error);
    if (!player) {
        std::fprintf(stderr, "cueplay scorm: %s\n", error.c_str());
        return EXIT_FAILURE_;
    }

    // Switched off before the world and the request exist, so engine messages do not mix with this
    // command's own output. It is not switched on again here.
    engine::Log::SetConsoleEnabled(false);
    loading::BundlesData catalogue;
    if (!FetchCatalogue(host, catalogue, error)) {
        std::fprintf(stderr, "cueplay scorm: %s\n", error.c_str());
        return EXIT_FAILURE_;
    }
    // Points into catalogue.Bundles, so the catalogue must stay alive and unchanged until the
    // manifest has been built.
    const XMLSchema::ModuleBundleData* entry = nullptr;
    for (const auto& b : catalogue.Bundles) {
        // The first entry that matches by either name wins, even if a later one matches by the
        // other name.
        if (b.DisplayName == module || b.BundleName == module) {
            entry = &b;
            break;
        }
    }
    if (!entry) {
        std::fprintf(stderr, "cueplay scorm: the content host's catalogue has no module '%s'; it offers:\n",
                     module.c_str());
        for (const auto& b : catalogue.Bundles)
            std::fprintf(stderr, "  %s (bundle %s)\n", b.DisplayName.c_str(), b.BundleName.c_str());
        return EXIT_FAILURE_;
    }
    // Bundle names become file names on the learner's side and identifiers in the manifest.
    std::string problem = loading::ContentLoader::BundleNameProblem(entry->BundleName);
    // An empty text means the name is acceptable. This must come before the call to Manifest,
    // which puts the name into its identifiers unescaped.
    if (!problem.empty()) {
        std::fprintf(stderr, "cueplay scorm: bundle '%s': %s\n", entry->BundleName.c_str(), problem.c_str());
        return EXIT_FAILURE_;
    }

    // entries is what goes into the archive, names what the manifest lists; a new file has to be
    // added to both.
    std::vector<bundle::ZipArchive::Entry> entries;
    std::vector<std::string> names;
    for (const char* name : PLAYER_FILES) {
        // An entry takes its content either from a file on disk, as here, or from text in memory,
        // as the generated ones below; the other field is left empty.
        entries.push_back({name, *player / name, {}});
        names.push_back(name);
    }
    // No line break after the last line: the player reads a downloaded file's final empty line as
    // a line of its own, and complains about its empty key.
    std::string config = extraConfig + "content-host-url: " + host;
    entries.push_back({"config.txt", {}, config});
    std::string info = "{\"moduleName\":\"" + JsonEscape(entry->DisplayName) + "\",\"bundleName\":\"" +
                       JsonEscape(entry->BundleName) + "\",\"player\":\"" + CUEPLAY_VERSION + "\"}\n";
    entries.push_back({"cueplay-package.json", {}, info});
    names.push_back("config.txt");
    names.push_back("cueplay-package.json");
    // Comes after names is complete, since the manifest lists what it is given at this moment. The
    // manifest does not list itself.
    entries.push_back({"imsmanifest.xml", {}, Manifest(entry->BundleName, entry->DisplayName, names)});
    if (!bundle::ZipArchive::Write(output, entries, error)) {
        std::fprintf(stderr, "cueplay scorm: %s\n", error.c_str());
        return EXIT_FAILURE_;
    }
    // The package is already written, so the size is only for the message: with ec a failed lookup
    // does not throw, and the command still succeeds.
    std::error_code ec;
    auto bytes = fs::file_size(output, ec);
    std::printf("cueplay scorm: wrote %s (%s, %ju bytes) for \"%s\" from %s\n", output.c_str(), "SCORM 1.2",
                static_cast<uintmax_t>(bytes), entry->DisplayName.c_str(), host.c_str());
    return EXIT_OK;
}

}  // namespace cueplay::app
