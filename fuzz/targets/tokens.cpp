// Content tokens: the first line is the module type, the second its region, the rest a lesson
// text, resolved the way the module loader resolves every document.

#include "content/schema/XMLUtils.h"
#include "fuzz/FuzzSupport.h"

using namespace cueplay;
using XMLSchema::XMLUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::string_view input = fuzzing::Text(data, size);
    std::string_view type = fuzzing::TakeLine(input);
    std::string_view region = fuzzing::TakeLine(input);
    std::string colored = XMLUtils::ParseColorTags(input);
    std::string resolved = XMLUtils::ParseModuleType(colored, type, region);
    // Only the substitution tokens add text; text without a token passes unchanged.
    if (input.find("__") == std::string_view::npos)
        fuzzing::Require(resolved == input);
    if (colored.find("__MODULE_") == std::string::npos)
        fuzzing::Require(resolved.size() <= colored.size());
    std::string fixed = XMLUtils::FixWhitespace(resolved);
    fuzzing::Require(fixed.size() <= resolved.size());
    return 0;
}
