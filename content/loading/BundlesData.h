#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/schema/ModuleBundleData.h"
#include "platform/xml/Binder.h"

namespace cueplay::loading {

// The content host's catalogue "assetbundles/bundles_data.xml": every module's entry, in the order
// the selection screen offers them, and one version for all bundles. Raising the version marks every
// bundle on every device as out of date.
struct BundlesData {
    static constexpr std::string_view XML_NAME = "BundlesData";

    std::vector<XMLSchema::ModuleBundleData> Bundles;
    int32_t BundleVersion = 0;

    void Bind(xml::Binder& b) {
        b.Repeated("ModuleBundleData", Bundles);
        b.Child("BundleVersion", BundleVersion);
    }

    // The catalogue as the host serves it, readable by Bind.
    std::string ToXml() const;
};

}  // namespace cueplay::loading
