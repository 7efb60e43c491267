// A module's lesson and step documents, read the way the player reads them and reported the way
// `cueplay lint` reports them: tokens, binding, finishing steps, placeholders, images.
//
// The input is a small archive of the module's files:
//
//     @type Pump            optional: the module type, then the region
//     @region EU
//     --- AllSteps_Nodes.xml
//     <LessonSection>...
//     --- steps/one.xml
//     ...
//
// Without a "--- " line the whole input is the lesson document.

#include <map>
#include <string>

#include "content/schema/LessonLinter.h"
#include "fuzz/FuzzSupport.h"

using namespace cueplay;

namespace {

class MemorySource : public XMLSchema::IContentSource {
  public:
    std::map<std::string, std::string> files;

    bool Contains(const std::string& asset) const override { return files.count(asset) > 0; }
    std::optional<std::string> LoadText(const std::string& asset) override {
        auto it = files.find(asset);
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
    std::string Describe(const std::string& asset) const override { return asset; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::string_view input = fuzzing::Text(data, size);
    std::string type, region;
    MemorySource source;
    std::string* current = nullptr;
    bool sawFile = false;
    std::string_view rest = input;
    while (!rest.empty()) {
        std::string_view line = fuzzing::TakeLine(rest);
        if (!sawFile && line.starts_with("@type "))
            type = line.substr(6);
        else if (!sawFile && line.starts_with("@region "))
            region = line.substr(8);
        else if (line.starts_with("--- ")) {
            sawFile = true;
            current = &source.files[XMLSchema::LessonLinter::AssetName(std::string(line.substr(4)))];
        } else if (current) {
            current->append(line).push_back('\n');
        }
    }
    if (!sawFile)
        source.files[XMLSchema::LessonLinter::LESSON_ASSET] = std::string(input);
    XMLSchema::LessonLinter linter(source, type, region);
    linter.Run();
    return 0;
}
