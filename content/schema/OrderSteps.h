#pragma once

#include <string>
#include <vector>

#include "content/schema/NodeBase.h"

namespace cueplay::XMLSchema {

// The step document of an order-steps step: the procedure's steps in their right order. Its
// Instructions keep their indentation.
class OrderSteps : public NodeBase {
  public:
    static constexpr std::string_view XML_NAME = "OrderSteps";

    struct Step {
        static constexpr std::string_view XML_NAME = "Step";

        std::string Description;
        int32_t Image = 0;
        int SourceLine = 0;

        void Bind(xml::Binder& b) {
            b.Child("Description", Description);
            b.Child("Image", Image);
            b.SourceLine(SourceLine);
        }
    };

    std::string Instructions;
    std::vector<Step> Steps;

    void Bind(xml::Binder& b) {
        NodeBase::Bind(b);
        b.Child("Instructions", Instructions);
        b.Wrapped("Steps", "Step", Steps);
    }
};

}  // namespace cueplay::XMLSchema
