/*
 * Prepares a run of one module from a content host without an LMS. HostAddress turns what the user
 * typed into an address, Create writes that address into the configuration of a new temporary
 * folder, and AddModuleServices puts the services into a world and names the module to open. The
 * folder belongs to the object and goes with it, so the object must outlive whatever still reads
 * from Folder().
 */
#include "app/ContentHostRun.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "content/loading/modules/ModuleLoader.h"
#include "core/ConfigFile.h"
#include "platform/engine/World.h"
#include "screens/StartScreenController.h"
#include "screens/scenes/PlayerServices.h"

namespace cueplay::app {

bool ContentHostRun::HostAddress(const std::string& where, std::string& url, std::string& error) {
    for (const char* scheme : {"http://", "https://", "file://"}) {
        // Only the start is compared, and an address that matches is not checked further; a
        // missing host shows up only when something is loaded from it.
        if (where.rfind(scheme, 0) == 0) {
            url = where.ends_with('/') ? where : where + "/";
            return true;
        }
    }
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(where, ec).lexically_normal();
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "no content host folder at '" + where + "'";
        return false;
    }
    if (!std::filesystem::is_directory(folder / "assetbundles", ec)) {
        error = "'" + where + "' is not a content host: it has no assetbundles/ folder";
        return false;
    }
    url = "file://" + folder.string();
    if (!url.ends_with('/'))
        url += "/";
    return true;
}

bool ContentHostRun::Create(const std::string& baseConfig, const std::string& contentHostURL,
                            std::string& error) {
    // mkdtemp overwrites the six X's in place with a name that is free, so it needs a writable
    // string, and `pattern` holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "cueplay-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder for the configuration";
        return false;
    }
    // Set before anything else can fail, so the destructor removes the folder even when Create
    // returns false further down.
    _folder = pattern;
    std::string text;
    if (!baseConfig.empty()) {
        std::FILE* in = std::fopen(baseConfig.c_str(), "rb");
        if (!in) {
            error = "cannot read the configuration '" + baseConfig + "'";
            return false;
        }
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, n);
        std::fclose(in);
        // Without this, a last line lacking its newline would run together with the address
        // appended next.
        if (!text.empty() && text.back() != '\n')
            text += "\n";
    }
    text += "content-host-url: " + contentHostURL + "\n";
    std::FILE* out = std::fopen((_folder / core::ConfigFile::FILE_NAME).c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        if (out)
            std::fclose(out);
        error = "cannot write the configuration in " + _folder.string();
        return false;
    }
    std::fclose(out);
    return true;
}

ContentHostRun::~ContentHostRun() {
    // The overload taking an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ec;
    if (!_folder.empty())
        std::filesystem::remove_all(_folder, ec);
}

loading::ModuleLoader* ContentHostRun::AddModuleServices(engine::World& world, const std::string& module,
                                                         const std::string& type, const std::string& region) {
    engine::Object* services = screens::AddPlayerServices(world, false);
    screens::StartScreenController::SetSuppliedModuleName(module, type, region);
    return services->GetComponent<loading::ModuleLoader>();
}

}  // namespace cueplay::app
