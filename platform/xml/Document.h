#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/xml/Element.h"

namespace cueplay::xml {

class DocumentData;
class ReadTrace;

// A parsed XML document that answers XPath selections. Moving it keeps its Elements valid.
class Document {
  public:
    // Throws XmlError with the line of the fault when the text is not well-formed XML or has no root.
    static Document Parse(std::string_view text);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    Element Root() const;
    // The elements an XPath expression selects, in document order. A malformed expression throws
    // XmlError; selected nodes that are not elements are left out.
    std::vector<Element> Select(std::string_view xpath) const;
    // The first selected element, or an empty Element.
    Element SelectSingle(std::string_view xpath) const;

    // From now on every name looked up in this document, through its Elements or by XPath, is
    // noted in `trace` (none stops it). The trace must outlive the lookups.
    void SetTrace(ReadTrace* trace);

  private:
    Document();
    std::unique_ptr<DocumentData> _data;
};

}  // namespace cueplay::xml
