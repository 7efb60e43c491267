/*
 * Holds a step's hit areas, explanations and options as read from XML. Bind maps elements and
 * attributes to fields, and DoFinishParsing then adds what Bind does not cover, above all the
 * colour map. The query methods work on the filled fields, so they mean something only after both
 * have run.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/schema/ColorMap.h"
#include "content/schema/Explanation.h"
#include "content/schema/NodeBase.h"
#include "content/schema/PointAndHoldSchema.h"

namespace cueplay::XMLSchema {

// The step document of the drag-and-drop family and of point-and-hold.
class AnotherDragAndDrop : public NodeBase {
  public:
    // Also the root element name that the module loader quotes when a document does not read as
    // this type.
    static constexpr std::string_view XML_NAME = "AnotherDragAndDrop";

    // One draggable item and its target.
    struct HitArea {
        static constexpr std::string_view XML_NAME = "HitArea";

        bool CenterImage = false;
        float XCoord = 0.0f;
        float YCoord = 0.0f;
        int32_t Image = 0;
        std::string TextContent;
        int32_t GlowImage = 0;
        std::string DragStatus;
        // A number belonging to this item, not the step's colour map, which is the outer member of
        // the same name.
        int32_t ColorMap = 0;
        int32_t Target = 0;
        float TargetX = 0.0f;
        float TargetY = 0.0f;
        std::string Explanation;
        // Set from the element's position in the document, not from a child element.
        int SourceLine = 0;

        void Bind(xml::Binder& b) {
            b.Child("CenterImage", CenterImage);
            b.Child("XCoord", XCoord);
            b.Child("YCoord", YCoord);
            b.Child("Image", Image);
            b.Child("TextContent", TextContent);
            b.Child("GlowImage", GlowImage);
            b.Child("DragStatus", DragStatus);
            b.Child("ColorMap", ColorMap);
            b.Child("Target", Target);
            b.Child("TargetX", TargetX);
            b.Child("TargetY", TargetY);
            b.Child("Explanation", Explanation);
            b.SourceLine(SourceLine);
        }
    };

    bool generateUIAtStart = false;
    bool dragCancelEnabled = false;
    bool keepIconsOnComplete = false;
    bool useHoverTint = false;
    std::vector<HitArea> HitAreas;
    // Bind leaves this out; DoFinishParsing fills it from the <ColorMap> inside <HitAreas>. The
    // type is qualified because the member has the same name.
    XMLSchema::ColorMap ColorMap;
    std::vector<XMLSchema::Explanation> Explanations;
    std::string Instructions;
    std::optional<PointAndHoldSchema> PointAndHold;

    bool UsesTextOptions() const;
    // Needs at least two images: with one the answer is false, with two it is true unless the
    // colour map uses placeholder images.
    bool UsesCorrectOverlays() const { return !ColorMap.UsePlaceholderImages && Images.size() > 1; }
    // The first "correct" (or "incorrect") explanation, the type compared ignoring letter case.
    std::optional<std::string> GetDefaultExplanation(bool correct) const;

    std::string ToString() const override;

    void Bind(xml::Binder& b) {
        // The base binds its own fields through the same binder; without this call they would stay
        // unread.
        NodeBase::Bind(b);
        b.Attribute("generateUIAtStart", generateUIAtStart);
        b.Attribute("dragCancelEnabled", dragCancelEnabled);
        b.Attribute("keepIconsOnComplete", keepIconsOnComplete);
        b.Attribute("useHoverTint", useHoverTint);
        // Takes the <HitArea> elements inside <HitAreas>, whereas explanations are repeated
        // without a wrapper.
        b.Wrapped("HitAreas", "HitArea", HitAreas);
        b.Repeated("Explanation", Explanations);
        b.Child("Instructions", Instructions);
        b.Child("PointAndHold", PointAndHold);
    }

  protected:
    void DoFinishParsing(const xml::Document& document) override;
};

}  // namespace cueplay::XMLSchema
