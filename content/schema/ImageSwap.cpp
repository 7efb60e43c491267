/*
 * Builds the interactive colour map after binding and prints the step as text. DoFinishParsing
 * depends on HitAreas being bound already, since their presence decides whether a map is required.
 */
#include "content/schema/ImageSwap.h"

#include "content/schema/XMLUtils.h"

namespace cueplay::XMLSchema {

std::string ImageSwap::ToString() const {
    std::string text = NodeBase::ToString();
    for (const HitArea& h : HitAreas)
        text += "\n" + FormatReal(h.XCoord) + ", " + FormatReal(h.YCoord);
    // The "Map: " line is written even without a map, with nothing after it.
    text += "\nMap: " + (InteractiveMap ? InteractiveMap->Map : std::string());
    if (InteractiveMap) {
        for (const Area& a : InteractiveMap->Areas)
            text += "\n" + a.Color;
    }
    return text;
}

void ImageSwap::DoFinishParsing(const xml::Document& document) {
    // Without hit areas, InteractiveMap stays as Bind left it.
    if (HitAreas.empty())
        return;
    xml::Element map = document.SelectSingle("/ImageSwap/HitAreas/ColorMap/Map");
    if (!map)
        throw xml::XmlError("the image-swap document has hit areas but no <HitAreas>/<ColorMap>/<Map>",
                            document.Root().Line());
    ColorMap built;
    built.Map = map.Text();
    built.SourceLine = map.Line();
    for (const xml::Element& element : document.Select("/ImageSwap/HitAreas/ColorMap/Area"))
        built.Areas.push_back(std::move(*XMLUtils::DeserializeNode<Area>(element)));
    // Assigned only once complete, replacing whatever Bind read from an InteractiveMap element.
    InteractiveMap = std::move(built);
}

}  // namespace cueplay::XMLSchema
