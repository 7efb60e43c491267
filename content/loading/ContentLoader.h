#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/loading/BundleVersions.h"
#include "content/loading/ContentDownload.h"
#include "content/loading/ContentLoadArgs.h"
#include "content/loading/ModuleProfile.h"
#include "content/loading/Scorm.h"
#include "content/loading/TextAsset.h"
#include "platform/bundle/Bundle.h"
#include "platform/engine/Application.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/render/Texture.h"

namespace cueplay::loading {

// The one component that knows what content exists and what is on the device: it reads the record
// of downloaded bundle versions, fetches the content host's catalogue and keeps the modules the
// learner's course offers; it fetches a module's bundle into the writable data folder (or reuses
// the cached copy), keeps it open, serves its assets by name and addresses the module's videos.
// One live instance that survives scene changes.
class ContentLoader : public engine::SingleInstance<ContentLoader> {
  public:
    static constexpr const char* CACHED_BUNDLES_PATH = "moduleBundles/";
    static constexpr const char* BUNDLE_VERSIONS_PATH = "moduleBundles/versions.txt";
    static constexpr const char* BUNDLE_SUFFIX = ".assetbundle";
    static constexpr const char* CATALOGUE_PATH = "assetbundles/bundles_data.xml";

    using Args = const ContentLoadArgs&;
    // Initialisation finished, with success or failure.
    engine::Event<ContentLoader&, Args> OnInitialized;
    // A module's content was fetched and opened, or could not be.
    engine::Event<ContentLoader&, Args> OnContentDownloaded;

    using CompleteCallback = std::function<void(const ModuleProfile&)>;
    using ProgressCallback = std::function<void(float)>;

    // ---- the catalogue
    // `availableModules`: the course's SCORM activities, whose names select the catalogue entries
    // (ignoring letter case); none offers every entry. Once the catalogue is loaded, later calls
    // report success at once and fetch nothing.
    void Initialize(std::optional<std::vector<Scorm>> availableModules);
    bool IsReady() const { return _moduleProfiles.has_value(); }
    // In catalogue order; empty until ready.
    const std::vector<ModuleProfile>& ModuleProfiles() const;
    // A catalogue of the one module, without the host and without an event.
    void OfflineInitialize(const std::string& bundleName, const std::string& moduleType,
                           const std::string& moduleRegion);
    // Downloaded at the catalogue's current version and still on the device.
    bool IsBundleCached(const ModuleProfile& moduleData);

    // ---- a module's content
    // Makes the module's bundle the open one, fetching it first when it is not cached. Reports
    // through OnContentDownloaded, then (on success only) calls onComplete.
    void LoadModuleContent(const ModuleProfile& moduleData, CompleteCallback onComplete,
                           ProgressCallback onProgress);
    void CancelDownload();
    bool IsDownloading() const { return _downloadRoutine.IsRunning(); }
    // Closes the open bundle and removes every downloaded bundle with the record of their versions,
    // so each module is fetched again on its next start. Refused (false, logged) while a download
    // runs, and false when the files cannot all be removed.
    bool ClearCache();

    // Assets of the open bundle by the last component of `assetPath`; none (logged) when absent or
    // when the open bundle is not the chosen module's.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetPath) {
        std::optional<std::string> name = AssetToLoad(assetPath);
        if (!name)
            return nullptr;
        std::shared_ptr<T> asset = Load(*name, static_cast<T*>(nullptr));
        if (!asset)
            engine::Log::Error("Could not find asset at path: " + *name);
        return asset;
    }
    bool HasAsset(const std::string& assetPath) const;
    bool IsBundleLoaded(const ModuleProfile& data) const;
    // The streaming address of a video of the module the application controller holds.
    std::string GetVideoURL(const std::string& videoName) const;

    // ---- set with the scene
    // When false, cached bundles are never reused: every request downloads afresh.
    bool CacheBundles() const { return _cacheBundles; }
    void SetCacheBundles(bool cache) { _cacheBundles = cache; }

    // ---- addresses and paths
    // "windows/", "ios/", "android/", "webgl/" or none, by platform.
    static std::string PlatformFolder(engine::RuntimePlatform platform);
    // The bundle's address below the configured content host (the name escaped as one segment).
    static std::string BundleURL(const std::string& contentHostURL, const std::string& bundleName);
    // "moduleBundles/<name>.assetbundle", relative to the writable data folder.
    static std::string BundleRelativePath(const std::string& bundleName);
    // Why a bundle name may not become a file name and an address; empty for a good one.
    static std::string BundleNameProblem(const std::string& bundleName);

    int32_t BundleVersion() const { return _bundleVersion; }
    const BundleVersions& CachedBundleVersions() const { return _cachedBundleVersions; }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;

  private:
    engine::Routine InitializeRoutine(std::optional<std::vector<Scorm>> availableModules);
    engine::Routine DownloadRoutine(ModuleProfile moduleData, CompleteCallback onComplete,
                                    ProgressCallback onProgress);
    engine::Routine ReadVersionsRoutine();
    void SaveVersions();
    void OpenDownloadedBundle(const ModuleProfile& moduleData, const CompleteCallback& onComplete);
    void ForgetBundle(const std::string& bundleName, const std::string& file);

    static std::string ParseAssetName(const std::string& assetPath);
    std::optional<std::string> AssetToLoad(const std::string& assetPath) const;
    std::shared_ptr<TextAsset> Load(const std::string& name, TextAsset*);
    std::shared_ptr<render::Texture> Load(const std::string& name, render::Texture*);
    std::shared_ptr<render::Sprite> Load(const std::string& name, render::Sprite*);

    bool _cacheBundles = true;
    std::unique_ptr<bundle::Bundle> _loadedBundle;
    int32_t _bundleVersion = 0;
    std::optional<std::vector<ModuleProfile>> _moduleProfiles;
    BundleVersions _cachedBundleVersions;
    std::unique_ptr<ContentDownload> _backgroundDownload;
    engine::RoutineHandle _initializeRoutine;
    engine::RoutineHandle _downloadRoutine;
    ModuleProfile _downloadingModule;
};

}  // namespace cueplay::loading
