// The content host's catalogue "bundles_data.xml" as the player binds it, and the modules file that
// `cueplay catalog` reads. A catalogue that binds must bind the same again from the XML written
// for it, since that is what the catalog command serves.

#include "content/loading/BundlesData.h"
#include "content/loading/CatalogBuilder.h"
#include "content/schema/XMLUtils.h"
#include "fuzz/FuzzSupport.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::string_view text = fuzzing::Text(data, size);
    std::vector<loading::CatalogBuilder::ModuleLine> lines;
    std::string error;
    loading::CatalogBuilder::ParseModules(text, lines, error);

    std::unique_ptr<loading::BundlesData> catalogue;
    try {
        catalogue = XMLSchema::XMLUtils::DeserializeText<loading::BundlesData>(text);
    } catch (const xml::XmlError&) {
        return 0;
    }
    std::string written = catalogue->ToXml();
    std::unique_ptr<loading::BundlesData> again;
    try {
        again = XMLSchema::XMLUtils::DeserializeText<loading::BundlesData>(written);
    } catch (const xml::XmlError&) {
        fuzzing::Require(false);
    }
    fuzzing::Require(again->ToXml() == written);
    return 0;
}
