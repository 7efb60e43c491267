#pragma once

#include "platform/xml/Document.h"

namespace cueplay::XMLSchema {

// The second stage of reading a schema document: called once right after binding, with an XPath
// document of the same processed text, to complete what the binding cannot express.
class IParsable {
  public:
    virtual ~IParsable() = default;
    virtual void FinishParsing(const xml::Document& document) = 0;
};

}  // namespace cueplay::XMLSchema
