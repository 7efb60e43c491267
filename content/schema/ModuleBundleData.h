#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// One module's entry in the bundle catalogue; a lesson may carry the same record.
struct ModuleBundleData {
    static constexpr std::string_view XML_NAME = "ModuleBundleData";

    std::string DisplayName;
    std::string BundleName;
    std::string ModuleType;
    std::string ModuleRegion;

    void Bind(xml::Binder& b) {
        b.Child("DisplayName", DisplayName);
        b.Child("BundleName", BundleName);
        b.Child("ModuleType", ModuleType);
        b.Child("ModuleRegion", ModuleRegion);
    }
};

}  // namespace cueplay::XMLSchema
