// A downloaded bundle file: opened the way the player opens it, then every asset it lists read as
// text and decoded as a picture.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "platform/bundle/Bundle.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    // The archive library reads from a file, as the player's bundles are; one per process, in
    // memory where the system offers a folder for it, removed when the process ends.
    struct ScratchFile {
        std::filesystem::path path =
            Folder() / ("cueplay-fuzz-" + std::to_string(::getpid()) + ".assetbundle");
        static std::filesystem::path Folder() {
            std::error_code ec;
            return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                 : std::filesystem::temp_directory_path();
        }
        ~ScratchFile() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    };
    static const ScratchFile scratch;
    const std::filesystem::path& file = scratch.path;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (std::unique_ptr<bundle::Bundle> opened = bundle::Bundle::Open(file)) {
        fuzzing::Require(bundle::Bundle::OpenCount() == 1);
        for (const std::string& asset : opened->AssetNames()) {
            fuzzing::Require(opened->Contains(asset));
            opened->LoadText(asset);
            opened->LoadSprite(asset);
        }
    }
    fuzzing::Require(bundle::Bundle::OpenCount() == 0);
    return 0;
}
