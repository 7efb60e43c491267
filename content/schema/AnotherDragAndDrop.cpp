/*
 * Completes a drag-and-drop step after its fields are bound and answers questions about it.
 * DoFinishParsing tidies the bound instructions and takes the colour map from the raw document;
 * ToString prints that map, so it is complete only afterwards.
 */
#include "content/schema/AnotherDragAndDrop.h"

#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"

namespace cueplay::XMLSchema {

namespace {

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

bool AnotherDragAndDrop::UsesTextOptions() const {
    // The first hit area decides for the whole step; without hit areas the answer is false.
    return !HitAreas.empty() && !XMLUtils::IsBlank(HitAreas.front().TextContent);
}

std::optional<std::string> AnotherDragAndDrop::GetDefaultExplanation(bool correct) const {
    std::string_view wanted = correct ? "correct" : "incorrect";
    for (const XMLSchema::Explanation& e : Explanations) {
        if (EqualsIgnoringCase(e.type, wanted))
            return e.Value;
    }
    return std::nullopt;
}

std::string AnotherDragAndDrop::ToString() const {
    std::string text = NodeBase::ToString();
    for (const HitArea& h : HitAreas)
        text += "\n" + FormatReal(h.XCoord) + ", " + FormatReal(h.YCoord);
    text += "\nMap: " + ColorMap.Map;
    for (const Area& a : ColorMap.Areas)
        text += "\n" + a.Color;
    return text;
}

void AnotherDragAndDrop::DoFinishParsing(const xml::Document& document) {
    Instructions = XMLUtils::FixWhitespace(Instructions);
    // A trial read: each result is dropped and an XML error is only logged, so one bad area does
    // not hide the others.
    for (const xml::Element& element : document.Select("/AnotherDragAndDrop/HitAreas/ColorMap/Area")) {
        try {
            XMLUtils::DeserializeNode<Area>(element);
        } catch (const xml::XmlError& e) {
            engine::Log::Error(std::string("Could not deserialize area: ") + e.what());
        }
    }
    xml::Element map = document.SelectSingle("/AnotherDragAndDrop/HitAreas/ColorMap");
    // Both elements are checked before the map is read, so the error can name what is absent. With
    // no map element to point to, the root's line is given.
    if (!map)
        throw xml::XmlError("the drag-and-drop document has no <HitAreas>/<ColorMap>",
                            document.Root().Line());
    if (!map.FirstChild("Map"))
        throw xml::XmlError("the drag-and-drop <ColorMap> has no <Map>", map.Line());
    ColorMap = std::move(*XMLUtils::DeserializeNode<XMLSchema::ColorMap>(map));
}

}  // namespace cueplay::XMLSchema
