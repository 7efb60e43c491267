/*
 * Tidies the slider's instructions after binding and looks up its explanations by type. The first
 * match is returned even if empty, and std::nullopt means no entry has that type.
 */
#include "content/schema/ImageSlider.h"

#include "content/schema/XMLUtils.h"

namespace cueplay::XMLSchema {

std::optional<std::string> ImageSlider::GetExplanation(bool correct) const {
    std::string_view wanted = correct ? "correct" : "incorrect";
    for (const Explanation& e : Explanations) {
        if (e.type == wanted)
            return e.Value;
    }
    return std::nullopt;
}

void ImageSlider::DoFinishParsing(const xml::Document&) {
    Instructions = XMLUtils::FixWhitespace(Instructions);
}

}  // namespace cueplay::XMLSchema
