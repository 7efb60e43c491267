/*
 * Parses text into a pugixml tree and answers XPath queries over it with Element views. Parse
 * records where each line starts before it loads the text, so that a parse failure, or later an
 * Element, can turn an offset into a line number. Tree, line table and trace pointer sit in one
 * heap object whose address the Elements keep, which is why they survive a move of the Document
 * but not its destruction.
 */
#include "platform/xml/Document.h"

#include <algorithm>
#include <string>

#include "platform/xml/DocumentData.h"
#include "platform/xml/ReadTrace.h"
#include "platform/xml/XmlError.h"

namespace cueplay::xml {

namespace {

// Whitespace-only text is content in lesson documents (a blank TextContent must stay blank, not
// vanish), so it is kept; line ends are normalised as XML requires.
constexpr unsigned int PARSE_FLAGS = pugi::parse_default | pugi::parse_ws_pcdata;

}  // namespace

// Counts the line starts at or before the offset, which is the 1-based line. With starts 0, 5 and
// 9, offsets 5 and 8 both give 2; a negative offset gives 0.
int DocumentData::LineAt(std::ptrdiff_t offset) const {
    if (offset < 0)
        return 0;
    auto it = std::upper_bound(LineStarts.begin(), LineStarts.end(), offset);
    return static_cast<int>(it - LineStarts.begin());
}

Document::Document() : _data(std::make_unique<DocumentData>()) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::Parse(std::string_view text) {
    Document doc;
    doc._data->LineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            doc._data->LineStarts.push_back(static_cast<std::ptrdiff_t>(i + 1));
    }
    pugi::xml_parse_result result =
        doc._data->Tree.load_buffer(text.data(), text.size(), PARSE_FLAGS, pugi::encoding_auto);
    if (!result) {
        int line = doc._data->LineAt(result.offset);
        throw XmlError(std::string("malformed XML: ") + result.description(), line);
    }
    if (!doc._data->Tree.document_element())
        throw XmlError("malformed XML: no root element", 0);
    return doc;
}

Element Document::Root() const {
    return Element(_data->Tree.document_element(), _data.get());
}

void Document::SetTrace(ReadTrace* trace) {
    _data->Trace = trace;
}

std::vector<Element> Document::Select(std::string_view xpath) const {
    std::vector<Element> out;
    if (_data->Trace)
        _data->Trace->AskedXPath(xpath);
    try {
        pugi::xpath_node_set nodes = _data->Tree.select_nodes(std::string(xpath).c_str());
        // A node set is not promised to be in document order, and SelectSingle relies on that
        // order to take the first match.
        nodes.sort();
        for (const pugi::xpath_node& n : nodes) {
            // For a selected attribute node() is null, so its type is not element and it is
            // dropped here.
            if (n.node().type() == pugi::node_element)
                out.emplace_back(n.node(), _data.get());
        }
    } catch (const pugi::xpath_exception& e) {
        throw XmlError(std::string("bad XPath '") + std::string(xpath) + "': " + e.what(), 0);
    }
    return out;
}

Element Document::SelectSingle(std::string_view xpath) const {
    std::vector<Element> all = Select(xpath);
    return all.empty() ? Element() : all.front();
}

}  // namespace cueplay::xml
