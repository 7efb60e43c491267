/*
 * Opens the bundle before building the source, so a source from Open never holds a null bundle.
 */
#include "content/schema/BundleContentSource.h"

namespace cueplay::XMLSchema {

std::unique_ptr<BundleContentSource> BundleContentSource::Open(const std::filesystem::path& file) {
    std::unique_ptr<bundle::Bundle> opened = bundle::Bundle::Open(file);
    if (!opened)
        return nullptr;
    // Plain new is needed because std::make_unique cannot reach the private constructor.
    return std::unique_ptr<BundleContentSource>(new BundleContentSource(std::move(opened)));
}

}  // namespace cueplay::XMLSchema
