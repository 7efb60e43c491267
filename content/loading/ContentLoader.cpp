/*
 * Turns a module choice into an open bundle in two stages, each run as a routine that reports
 * through an event. Initialisation waits for the settings, reads the local version record, then
 * fetches the catalogue, which supplies the module list and the single version number all bundles
 * are compared with. A content request compares that number with the recorded one, downloads on a
 * mismatch, records the version and opens the file, after which assets are looked up by name. Each
 * routine clears its handle before raising its event, since a listener may start new work at once.
 */
#include "content/loading/ContentLoader.h"

#include <filesystem>
#include <limits>

#include "content/loading/BundlesData.h"
#include "content/loading/ContentAddress.h"
#include "content/loading/ContentRequest.h"
#include "content/loading/NameMatch.h"
#include "content/schema/XMLUtils.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "core/PersistentFileOperation.h"
#include "platform/bundle/BundleNames.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/Random.h"

namespace cueplay::loading {

namespace fs = std::filesystem;

namespace {

// ModuleProfiles returns a reference, so the "not ready" answer needs an empty list that outlives
// the call.
const std::vector<ModuleProfile> NO_PROFILES;

// A missing settings object counts as not loaded yet. Both routines ask again each frame, so they
// also cope with settings that are created after them.
bool ConfigLoaded() {
    core::ConfigFile* config = core::ConfigFile::Instance();
    return config && config->IsLoaded();
}

std::string ContentHostURL() {
    core::ConfigFile* config = core::ConfigFile::Instance();
    return config ? config->ContentHostURL : std::string();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void ContentLoader::OnCreated() {
    ClaimInstance();
}

void ContentLoader::OnDestroyed() {
    // Dispose comes before the pointer is dropped, because it is what cancels a running transfer
    // and removes its partial file.
    if (_backgroundDownload)
        _backgroundDownload->Dispose();
    _backgroundDownload.reset();
    _loadedBundle.reset();
}

// ---------------------------------------------------------------- the catalogue

void ContentLoader::Initialize(std::optional<std::vector<Scorm>> availableModules) {
    if (IsReady()) {
        OnInitialized.Invoke(*this, ContentLoadArgs(true));
        return;
    }
    // A second call before the first has finished restarts the work with the new module list. The
    // stopped routine raises no event, so listeners hear only about the later call.
    if (_initializeRoutine.IsRunning())
        StopRoutine(_initializeRoutine);
    _initializeRoutine = {};
    engine::RoutineHandle started = StartRoutine(InitializeRoutine(std::move(availableModules)));
    // A routine that could finish at once has already cleared the handle.
    _initializeRoutine = started.IsRunning() ? started : engine::RoutineHandle{};
}

const std::vector<ModuleProfile>& ContentLoader::ModuleProfiles() const {
    return _moduleProfiles ? *_moduleProfiles : NO_PROFILES;
}

// Fills the in-memory record from the versions file. The record is emptied right after the read,
// so each early exit below leaves no entries, which costs a fresh download but cannot pass off an
// unknown file as current.
engine::Routine ContentLoader::ReadVersionsRoutine() {
    core::PersistentFileOperation file(BUNDLE_VERSIONS_PATH);
    co_await file.ReadText();
    _cachedBundleVersions = BundleVersions();
    if (!file.Result())
        co_return;  // the read logged why; without the record no bundle counts as downloaded
    if (XMLSchema::XMLUtils::IsBlank(*file.Result())) {
        engine::Log::Info("Bundle version file empty.");
        co_return;
    }
    if (std::optional<BundleVersions> read = BundleVersions::Parse(*file.Result())) {
        _cachedBundleVersions = std::move(*read);
        co_return;
    }
    // The next completed download writes the file afresh; until then every bundle is fetched again.
    engine::Log::Warning(std::string("Bundle version file ") + BUNDLE_VERSIONS_PATH +
                         " is not a JSON object of versions; treating it as empty.");
}

// Runs the whole catalogue stage. The module list and version are assigned only after the
// catalogue has parsed, so a failed attempt leaves IsReady false and Initialize can be called
// again.
engine::Routine ContentLoader::InitializeRoutine(std::optional<std::vector<Scorm>> availableModules) {
    while (!ConfigLoaded())
        co_await engine::NextFrame{};

    // The local record is in place before the catalogue makes IsReady true, because from then on
    // IsBundleCached compares the two.
    co_await ReadVersionsRoutine();

    // Without the host's address the request would fail as if the network were down.
    if (ContentHostURL().empty()) {
        _initializeRoutine = {};
        const char* why = "The settings name no content host (content-host-url).";
        engine::Log::Error(why);
        OnInitialized.Invoke(*this, ContentLoadArgs(false, why));
        co_return;
    }
    engine::Log::Info("Downloading bundle datas...");
    ContentRequest request = ContentRequest::Get(ContentHostURL() + CATALOGUE_PATH);
    co_await request.Send();

    if (request.IsNetworkError()) {
        _initializeRoutine = {};
        engine::Log::Error("Error downloading bundle version file: " + request.Error());
        OnInitialized.Invoke(*this, ContentLoadArgs(false, request.Error()));
        co_return;
    }

    // Stays null on an error status or on XML that does not parse, so both cases share the one
    // failure exit below; `problem` carries the text that tells them apart.
    std::unique_ptr<BundlesData> catalogue;
    std::string problem = "Could not parse bundle data.";
    // An error page is the server's answer, not the catalogue, even when it happens to be XML.
    if (request.Status() >= 400) {
        engine::Log::Warning("The bundle catalogue was answered with " + request.Error());
        problem = "The content host answered the catalogue request with " + request.Error() + ".";
    } else {
        try {
            catalogue = XMLSchema::XMLUtils::DeserializeText<BundlesData>(request.Response());
        } catch (const xml::XmlError& e) {
            engine::Log::Warning(std::string("Bundle catalogue: ") + e.what());
        }
    }
    if (!catalogue) {
        _initializeRoutine = {};
        engine::Log::Error("Error downloading bundle version file.");
        OnInitialized.Invoke(*this, ContentLoadArgs(false, problem));
        co_return;
    }

    engine::Log::Info("Downloaded datas");
    std::vector<ModuleProfile> profiles;
    for (const XMLSchema::ModuleBundleData& entry : catalogue->Bundles) {
        // Without a list every entry is offered, and the loop condition then stops at !offered
        // before it touches the absent list. A list that is present but empty offers nothing: the
        // loader still becomes ready, with no modules.
        bool offered = !availableModules;
        for (size_t i = 0; !offered && i < availableModules->size(); ++i)
            offered = NameMatch::EqualsIgnoreCase((*availableModules)[i].name, entry.DisplayName);
        if (!offered)
            continue;
        // Kept in the list so the learner sees the module, but it can never be fetched or looked up
        // on the device.
        if (std::string why = BundleNameProblem(entry.BundleName); !why.empty())
            engine::Log::Error("Catalogue entry '" + entry.DisplayName + "': " + why);
        profiles.emplace_back(entry.DisplayName, entry.BundleName, entry.ModuleType, entry.ModuleRegion);
    }
    // This assignment is what makes IsReady true. Nothing suspends between here and the event, so
    // a listener sees the list and the version together.
    _moduleProfiles = std::move(profiles);
    _bundleVersion = catalogue->BundleVersion;
    engine::Log::Info("Asset bundle version: " + std::to_string(_bundleVersion));

    _initializeRoutine = {};
    OnInitialized.Invoke(*this, ContentLoadArgs(true));
}

// The bundle name doubles as the display name. Since this also makes IsReady true, a later
// Initialize reports success without contacting the host.
void ContentLoader::OfflineInitialize(const std::string& bundleName, const std::string& moduleType,
                                      const std::string& moduleRegion) {
    _moduleProfiles =
        std::vector<ModuleProfile>{ModuleProfile(bundleName, bundleName, moduleType, moduleRegion)};
}

bool ContentLoader::IsBundleCached(const ModuleProfile& moduleData) {
    if (!IsReady()) {
        engine::Log::Error("Bundle versions not downloaded yet!");
        return false;
    }
    if (!BundleNameProblem(moduleData.BundleName).empty())
        return false;
    // The versions must be equal, not merely recent enough: with the catalogue at 7, a recorded 6
    // and a recorded 8 both lead to a new download, and only 7 goes on to the file check.
    std::optional<int32_t> version = _cachedBundleVersions.Find(moduleData.BundleName);
    if (!version || *version != _bundleVersion)
        return false;
    // The record alone is not proof, since the file may have been deleted separately. With the
    // error code overload, a path that cannot be examined answers false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(storage::DataFolders::Writable(BundleRelativePath(moduleData.BundleName)), ec);
}

// ---------------------------------------------------------------- addresses and paths

std::string ContentLoader::PlatformFolder(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::Windows:
        // The editor shares the Windows bundles. A platform not listed here gets an empty folder,
        // which puts its bundles directly under "assetbundles/".
        case engine::RuntimePlatform::Editor:
            return "windows/";
        case engine::RuntimePlatform::IOS:
            return "ios/";
        case engine::RuntimePlatform::Android:
            return "android/";
        case engine::RuntimePlatform::Web:
            return "webgl/";
        default:
            return "";
    }
}

// No slash is inserted after the host, so the configured address must end with one. On Android the
// bundle "intro" becomes the host followed by "assetbundles/android/intro"; the ".assetbundle"
// suffix belongs to the local file only.
std::string ContentLoader::BundleURL(const std::string& contentHostURL, const std::string& bundleName) {
    return contentHostURL + "assetbundles/" + PlatformFolder(engine::Application::Platform()) +
           ContentAddress::Segment(bundleName);
}

std::string ContentLoader::BundleRelativePath(const std::string& bundleName) {
    return std::string(CACHED_BUNDLES_PATH) + bundleName + BUNDLE_SUFFIX;
}

// Adds the refused name to the reason, ready for a log line or an event. Callers test the result
// for emptiness, so a good name must pass through as an empty string without the prefix.
std::string ContentLoader::BundleNameProblem(const std::string& bundleName) {
    std::string why = bundle::BundleNames::Problem(bundleName);
    return why.empty() ? why : "refusing the bundle name '" + bundleName + "': " + why;
}

std::string ContentLoader::GetVideoURL(const std::string& videoName) const {
    const std::shared_ptr<const ModuleProfile>& profile = core::AppController::Instance().GetProfile();
    if (!profile) {
        engine::Log::Error("No module chosen: cannot address the video " + videoName);
        return {};
    }
    // The name is trimmed before the suffix is added, otherwise a trailing space would end up
    // inside the file name: "intro " in the bundle "unit1" gives "videos/unit1/intro_new.mp4"
    // below the host.
    return ContentHostURL() + "videos/" + ContentAddress::Segment(profile->BundleName) + "/" +
           ContentAddress::Segment(NameMatch::Trim(videoName) + "_new.mp4");
}

// ---------------------------------------------------------------- a module's content

void ContentLoader::LoadModuleContent(const ModuleProfile& moduleData, CompleteCallback onComplete,
                                      ProgressCallback onProgress) {
    // Checked before anything else changes, so a refused name leaves the open bundle and a running
    // download as they were.
    if (std::string why = BundleNameProblem(moduleData.BundleName); !why.empty()) {
        engine::Log::Error(why);
        OnContentDownloaded.Invoke(*this, ContentLoadArgs(false, why, moduleData));
        return;
    }
    // The requested bundle is already open, so success is reported within this call. Callers must
    // be ready for the event and onComplete to arrive before LoadModuleContent returns.
    if (_loadedBundle && _loadedBundle->Name() == moduleData.BundleName) {
        OnContentDownloaded.Invoke(*this, ContentLoadArgs(true, moduleData));
        if (onComplete)
            onComplete(moduleData);
        return;
    }
    if (_downloadRoutine.IsRunning()) {
        // Callers wait for one request's report before the next; two routines sharing the one
        // download slot would each take the other's transfer, so the older request is cancelled.
        engine::Log::Warning("A content request for '" + moduleData.BundleName + "' replaces the one for '" +
                             _downloadingModule.BundleName + "'");
        // This raises OnContentDownloaded with a failure for the older module before the new
        // request starts, so listeners should look at the profile in the event to see which
        // request it concerns.
        CancelDownload();
    }
    // From here until the new bundle opens, no bundle is open and asset lookups find nothing. If
    // the request fails, it stays that way.
    _loadedBundle.reset();
    engine::RoutineHandle started =
        StartRoutine(DownloadRoutine(moduleData, std::move(onComplete), std::move(onProgress)));
    _downloadRoutine = started.IsRunning() ? started : engine::RoutineHandle{};
}

// The parameters are taken by value because the routine outlives the call that started it;
// references to the caller's objects could dangle after the first suspension.
engine::Routine ContentLoader::DownloadRoutine(ModuleProfile moduleData, CompleteCallback onComplete,
                                               ProgressCallback onProgress) {
    // Remembered so that CancelDownload can name the module in its event; the routine's own copy
    // is out of its reach.
    _downloadingModule = moduleData;
    while (!ConfigLoaded())
        co_await engine::NextFrame{};

    std::string url = BundleURL(ContentHostURL(), moduleData.BundleName);
    bool cached = IsBundleCached(moduleData);
    engine::Log::Info("downloading bundle from net: " + url + ", iscached: " + (cached ? "True" : "False"));
    if (!_cacheBundles) {
        engine::Log::Error("CACHEING CURRENTLY DISABLED!");
        // The random number replaces the catalogue's version in memory and is what gets recorded
        // after this download, so versions recorded earlier are very unlikely to match it.
        _bundleVersion =
            storage::Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        cached = false;
    }
    if (onProgress)
        onProgress(0.0f);

    if (!cached) {
        std::string relativePath = BundleRelativePath(moduleData.BundleName);
        engine::Log::Info("Downloading bundle in background to: " + relativePath);
        _backgroundDownload = ContentDownload::Start(url, relativePath);
        // The pointer is tested again on each pass because onProgress may call CancelDownload,
        // which resets the member while this loop is using it.
        while (_backgroundDownload &&
               _backgroundDownload->GetStatus() == ContentDownload::Status::Downloading) {
            if (onProgress)
                onProgress(_backgroundDownload->Progress());
            co_await engine::NextFrame{};
        }
        if (!_backgroundDownload)
            co_return;  // cancelled from a progress callback
        if (_backgroundDownload->GetStatus() == ContentDownload::Status::Failed) {
            // Copied, because Error returns a reference into the download object, which is
            // destroyed before the text is used in the event.
            std::string error = _backgroundDownload->Error();
            engine::Log::Error(error);
            _backgroundDownload->Dispose();
            _backgroundDownload.reset();
            _downloadRoutine = {};
            OnContentDownloaded.Invoke(*this, ContentLoadArgs(false, error, moduleData));
            co_return;
        }
        _backgroundDownload->Dispose();
        _backgroundDownload.reset();
        // Recorded only once the transfer has succeeded. A download that fails or is cancelled
        // adds no entry for the current version, so the next request fetches the bundle again.
        _cachedBundleVersions.Set(moduleData.BundleName, _bundleVersion);
        SaveVersions();
        engine::Log::Info("Module download complete.");
    }
    _downloadRoutine = {};
    OpenDownloadedBundle(moduleData, onComplete);
}

// Last step for cached and freshly fetched bundles alike. A missing file needs no change to the
// record, since IsBundleCached also checks the disk; a file that does not open, or holds another
// bundle, is removed together with its entry.
void ContentLoader::OpenDownloadedBundle(const ModuleProfile& moduleData,
                                         const CompleteCallback& onComplete) {
    fs::path file = storage::DataFolders::Writable(BundleRelativePath(moduleData.BundleName));
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        engine::Log::Error("Asset bundle not found on disk!");
        OnContentDownloaded.Invoke(*this,
                                   ContentLoadArgs(false, "Asset bundle not found on disk!", moduleData));
        return;
    }
    std::unique_ptr<bundle::Bundle> opened = bundle::Bundle::Open(file);
    // The open bundle is later recognised by its own name, in LoadModuleContent and AssetToLoad.
    // One with a different name would be reported as loaded and yet never match its module, so it
    // is treated as unreadable.
    if (opened && opened->Name() != moduleData.BundleName) {
        engine::Log::Error("Bundle file " + file.string() + " holds the bundle '" + opened->Name() +
                           "', not '" + moduleData.BundleName + "'");
        opened.reset();
    }
    if (!opened) {
        engine::Log::Error("Could not load asset bundle '" + moduleData.BundleName + "' from file " +
                           file.string());
        // A broken copy must not stay cached, or every later request would open it again.
        ForgetBundle(moduleData.BundleName, file.string());
        OnContentDownloaded.Invoke(*this, ContentLoadArgs(false, "Error loading asset bundle", moduleData));
        return;
    }
    // Stored before the event, so listeners and onComplete can already load assets from it.
    _loadedBundle = std::move(opened);
    OnContentDownloaded.Invoke(*this, ContentLoadArgs(true, moduleData));
    if (onComplete)
        onComplete(moduleData);
}

void ContentLoader::ForgetBundle(const std::string& bundleName, const std::string& file) {
    // The record is written only if it held the name, which spares a pointless save. The file is
    // removed either way, and a file that is already gone is not an error.
    if (_cachedBundleVersions.Remove(bundleName))
        SaveVersions();
    std::error_code ec;
    fs::remove(file, ec);
}

void ContentLoader::SaveVersions() {
    std::error_code ec;
    // The folder may not exist yet, on a first download or after ClearCache removed it; an
    // existing one is left as it is.
    fs::create_directories(storage::DataFolders::Writable(CACHED_BUNDLES_PATH), ec);
    core::PersistentFileOperation(BUNDLE_VERSIONS_PATH).WriteText(_cachedBundleVersions.Serialize());
}

// Stops the routine first, so it cannot resume and act on the transfer being thrown away, then
// disposes the transfer and reports the failure. The handle is empty by the time the event is
// raised, so a listener may request content again.
void ContentLoader::CancelDownload() {
    if (!_downloadRoutine.IsRunning()) {
        _downloadRoutine = {};
        engine::Log::Error("Cannot cancel download, download routine is null");
        return;
    }
    engine::Log::Info("Cancelling download.");
    StopRoutine(_downloadRoutine);
    _downloadRoutine = {};
    if (_backgroundDownload) {
        _backgroundDownload->Dispose();
        _backgroundDownload.reset();
    } else {
        // Reached when the routine was still waiting for the settings and had no transfer yet. The
        // request is cancelled and reported all the same.
        engine::Log::Error("Trying to cancel null background download");
    }
    OnContentDownloaded.Invoke(*this, ContentLoadArgs(false, "Download cancelled.", _downloadingModule));
}

bool ContentLoader::ClearCache() {
    // A running transfer writes into the folder that is about to be removed, and on completion
    // would record a version for it.
    if (_downloadRoutine.IsRunning()) {
        engine::Log::Error("Cannot clear the downloaded content while a download runs");
        return false;
    }
    _loadedBundle.reset();
    _cachedBundleVersions = BundleVersions();
    // The whole folder is ours: bundles, partial downloads and the version record go together, so
    // nothing is left that could count as downloaded.
    fs::path folder = storage::DataFolders::Writable(CACHED_BUNDLES_PATH);
    std::error_code ec;
    // A folder that does not exist counts as success. If removal fails, the in-memory record is
    // already empty, so a leftover file does not count as cached by itself.
    fs::remove_all(folder, ec);
    if (ec) {
        engine::Log::Error("Could not remove " + folder.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- assets

std::string ContentLoader::ParseAssetName(const std::string& assetPath) {
    size_t slash = assetPath.rfind('/');
    return NameMatch::Trim(slash == std::string::npos ? std::string_view(assetPath)
                                                      : std::string_view(assetPath).substr(slash + 1));
}

// The gate in front of the Load overloads, which use the open bundle without checking it. It also
// demands that the bundle belongs to the chosen module, so after a change of module the previous
// one's assets are not served under the same names.
std::optional<std::string> ContentLoader::AssetToLoad(const std::string& assetPath) const {
    const std::shared_ptr<const ModuleProfile>& profile = core::AppController::Instance().GetProfile();
    if (!_loadedBundle || !profile || _loadedBundle->Name() != profile->BundleName) {
        engine::Log::Error("Bundle not loaded yet.");
        return std::nullopt;
    }
    if (XMLSchema::XMLUtils::IsBlank(assetPath))
        return std::nullopt;
    return ParseAssetName(assetPath);
}

// The unnamed pointer arrives null and is not read; its type alone lets LoadAsset select the
// overload for the asset kind it was asked for.
std::shared_ptr<TextAsset> ContentLoader::Load(const std::string& name, TextAsset*) {
    std::optional<std::string> text = _loadedBundle->LoadText(name);
    return text ? std::make_shared<TextAsset>(TextAsset{name, std::move(*text)}) : nullptr;
}

std::shared_ptr<render::Texture> ContentLoader::Load(const std::string& name, render::Texture*) {
    return _loadedBundle->LoadTexture(name);
}

std::shared_ptr<render::Sprite> ContentLoader::Load(const std::string& name, render::Sprite*) {
    return _loadedBundle->LoadSprite(name);
}

// A silent test against whichever bundle is open. Unlike AssetToLoad it does not compare the
// bundle with the chosen module, so a true answer does not promise that LoadAsset will succeed.
bool ContentLoader::HasAsset(const std::string& assetPath) const {
    if (!_loadedBundle || XMLSchema::XMLUtils::IsBlank(assetPath))
        return false;
    return _loadedBundle->Contains(ParseAssetName(assetPath));
}

bool ContentLoader::IsBundleLoaded(const ModuleProfile& data) const {
    return _loadedBundle && _loadedBundle->Name() == data.BundleName;
}

}  // namespace cueplay::loading
