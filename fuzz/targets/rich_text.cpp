// Rich-text tags as lesson texts write them, parsed the way every label draws them.

#include "fuzz/FuzzSupport.h"
#include "platform/ui/RichText.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::string_view text = fuzzing::Text(data, size);
    ui::RichText rich = ui::RichText::Parse(text, 20.0f);
    std::string plain = rich.PlainText();
    fuzzing::Require(plain.size() <= text.size());  // tags only ever take text out
    for (const ui::TextSpan& span : rich.spans)
        fuzzing::Require(span.style.link < static_cast<int>(rich.links.size()));
    ui::RichText literal = ui::RichText::Parse(text, 20.0f, false, false, false);
    fuzzing::Require(literal.PlainText() == text);
    return 0;
}
