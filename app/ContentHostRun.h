#pragma once

#include <filesystem>
#include <string>

namespace cueplay::engine {
class World;
}
namespace cueplay::loading {
class ModuleLoader;
}

namespace cueplay::app {

// What a run of one module straight from a content host needs, without an LMS: the host's address
// as the content loader reads it, a private read-only data folder whose configuration names that
// host (removed when the run ends), and the services a module run keeps across its scenes.
class ContentHostRun {
  public:
    ContentHostRun() = default;
    ~ContentHostRun();
    ContentHostRun(const ContentHostRun&) = delete;
    ContentHostRun& operator=(const ContentHostRun&) = delete;

    // The content host as the content loader addresses it: an http(s) or file address ending in
    // "/". A folder must exist and hold assetbundles/.
    static bool HostAddress(const std::string& where, std::string& url, std::string& error);

    // Writes the folder's config.txt: the lines of `baseConfig` (if given) followed by the content
    // host's address.
    bool Create(const std::string& baseConfig, const std::string& contentHostURL, std::string& error);
    const std::filesystem::path& Folder() const { return _folder; }

    // The services a module run needs, on an object that survives scene changes (configuration,
    // focus, content loader, module loader), and the start screen told to open `module` of the
    // host's catalogue. Returns the module loader, whose events tell how the start went.
    static loading::ModuleLoader* AddModuleServices(engine::World& world, const std::string& module,
                                                    const std::string& type, const std::string& region);

  private:
    std::filesystem::path _folder;
};

}  // namespace cueplay::app
