/*
 * Writes the catalogue as an XML document: a declaration, then a root holding one element for each
 * bundle, in list order, and the shared version last. Element names must match those that Bind
 * reads, or the player would not find the values.
 */
#include "content/loading/BundlesData.h"

#include <pugixml.hpp>
#include <sstream>

namespace cueplay::loading {

std::string BundlesData::ToXml() const {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("BundlesData");
    for (const XMLSchema::ModuleBundleData& entry : Bundles) {
        // Entries hang directly under the root with no list element around them, and empty fields
        // still get their element.
        pugi::xml_node node = root.append_child("ModuleBundleData");
        node.append_child("DisplayName").text().set(entry.DisplayName.c_str());
        node.append_child("BundleName").text().set(entry.BundleName.c_str());
        node.append_child("ModuleType").text().set(entry.ModuleType.c_str());
        node.append_child("ModuleRegion").text().set(entry.ModuleRegion.c_str());
    }
    root.append_child("BundleVersion").text().set(BundleVersion);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace cueplay::loading
