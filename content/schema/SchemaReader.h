#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/schema/XMLUtils.h"
#include "platform/xml/ReadTrace.h"

namespace cueplay::XMLSchema {

// The outcome of reading one schema document: the finished record, or why there is none.
template <class T>
struct SchemaRead {
    std::unique_ptr<T> Value;
    bool Success = false;
    std::string Error;  // the message, with its line when it has one
    int Line = 0;       // 1-based line of the fault in the document, 0 when it has none
};

// Reads a lesson or step document the one way the player does: the colour token, then (for a module
// with a type) the module-type and region tokens over the whole text, binding, and the finishing
// step on an XPath document of the same processed text. Every read error becomes a failed result.
// With a trace, every name the read asks the document for is noted in it (what lint compares the
// document against).
class SchemaReader {
  public:
    static std::string ProcessTokens(std::string_view text, std::string_view moduleType,
                                     std::string_view moduleRegion) {
        std::string processed = XMLUtils::ParseColorTags(text);
        if (!XMLUtils::IsBlank(moduleType))
            processed = XMLUtils::ParseModuleType(processed, moduleType, moduleRegion);
        return processed;
    }

    template <class T>
    static SchemaRead<T> Read(std::string_view text, std::string_view moduleType,
                              std::string_view moduleRegion, xml::ReadTrace* trace = nullptr) {
        SchemaRead<T> result;
        try {
            std::string processed = ProcessTokens(text, moduleType, moduleRegion);
            if (XMLUtils::IsBlank(processed))
                throw xml::XmlError("the document is empty", 0);
            xml::Document document = XMLUtils::ReadDocument(processed);
            document.SetTrace(trace);
            std::unique_ptr<T> value = XMLUtils::DeserializeNode<T>(document.Root());
            value->FinishParsing(document);
            result.Value = std::move(value);
            result.Success = true;
        } catch (const xml::XmlError& e) {
            result.Error = e.what();
            result.Line = e.Line();
        }
        return result;
    }
};

}  // namespace cueplay::XMLSchema
