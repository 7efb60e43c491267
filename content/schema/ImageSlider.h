#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/schema/Explanation.h"
#include "content/schema/NodeBase.h"
#include "content/schema/SliderSchema.h"

namespace cueplay::XMLSchema {

// The step document of a slider step: its Images are the picture sequence.
class ImageSlider : public NodeBase {
  public:
    static constexpr std::string_view XML_NAME = "ImageSlider";

    std::optional<SliderSchema> Slider;
    std::string Instructions;
    std::vector<Explanation> Explanations;

    // The first explanation typed exactly "correct" (or "incorrect").
    std::optional<std::string> GetExplanation(bool correct) const;

    void Bind(xml::Binder& b) {
        NodeBase::Bind(b);
        b.Child("Slider", Slider);
        b.Child("Instructions", Instructions);
        b.Repeated("Explanation", Explanations);
    }

  protected:
    void DoFinishParsing(const xml::Document& document) override;
};

}  // namespace cueplay::XMLSchema
