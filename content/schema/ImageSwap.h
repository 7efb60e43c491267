#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/schema/NodeBase.h"

namespace cueplay::XMLSchema {

// The records of an image swap's interactive colour map. They stand outside ImageSwap because it
// holds one in a std::optional: a record nested in a class is not yet default-constructible while
// that class is being declared, and the binder checks that it is.
struct ImageSwapArea {
    static constexpr std::string_view XML_NAME = "Area";

    std::string Color;
    int32_t CorrectHit = 0;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Child("Color", Color);
        b.Child("CorrectHit", CorrectHit);
        b.SourceLine(SourceLine);
    }
};

struct ImageSwapColorMap {
    static constexpr std::string_view XML_NAME = "ColorMap";

    std::string Map;
    std::vector<ImageSwapArea> Areas;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Child("Map", Map);
        b.Repeated("Area", Areas);
        b.SourceLine(SourceLine);
    }
};

// The step document of an image-swap step: picture slots on a colour map, or generated steps.
class ImageSwap : public NodeBase {
  public:
    static constexpr std::string_view XML_NAME = "ImageSwap";

    // One picture slot.
    struct HitArea {
        static constexpr std::string_view XML_NAME = "HitArea";

        float XCoord = 0.0f;
        float YCoord = 0.0f;
        int32_t Image = 0;
        int32_t HiddenImage = 0;
        int SourceLine = 0;

        void Bind(xml::Binder& b) {
            b.Child("XCoord", XCoord);
            b.Child("YCoord", YCoord);
            b.Child("Image", Image);
            b.Child("HiddenImage", HiddenImage);
            b.SourceLine(SourceLine);
        }
    };

    struct GeneratedStep {
        static constexpr std::string_view XML_NAME = "GeneratedStep";

        std::string Description;
        int32_t Image = 0;
        int SourceLine = 0;

        void Bind(xml::Binder& b) {
            b.Child("Description", Description);
            b.Child("Image", Image);
            b.SourceLine(SourceLine);
        }
    };

    using Area = ImageSwapArea;
    using ColorMap = ImageSwapColorMap;

    std::vector<HitArea> HitAreas;
    std::vector<GeneratedStep> GeneratedSteps;
    std::optional<ColorMap> InteractiveMap;

    bool UsesColorMap() const { return !HitAreas.empty(); }

    std::string ToString() const override;

    void Bind(xml::Binder& b) {
        NodeBase::Bind(b);
        b.Wrapped("HitAreas", "HitArea", HitAreas);
        b.Wrapped("GeneratedSteps", "GeneratedStep", GeneratedSteps);
        b.Child("InteractiveMap", InteractiveMap);
    }

  protected:
    void DoFinishParsing(const xml::Document& document) override;
};

}  // namespace cueplay::XMLSchema
