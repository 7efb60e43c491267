// "moduleBundles/versions.txt": what parses must write back to a text that parses the same.

#include "content/loading/BundleVersions.h"
#include "fuzz/FuzzSupport.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::optional<loading::BundleVersions> versions =
        loading::BundleVersions::Parse(fuzzing::Text(data, size));
    if (!versions)
        return 0;
    std::string written = versions->Serialize();
    std::optional<loading::BundleVersions> again = loading::BundleVersions::Parse(written);
    fuzzing::Require(again && again->Serialize() == written);
    return 0;
}
