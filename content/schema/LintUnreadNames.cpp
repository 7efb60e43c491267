/*
 * Walks a parsed document side by side with the trace of names its read asked for, and reports
 * what was never asked for. Find starts at the root, and the walk goes down only into children the
 * trace knows, so an unknown element is reported once and its contents not at all. RawRichTextHint
 * works on plain text instead, for input that never became a document.
 */
#include "content/schema/LintUnreadNames.h"

#include <algorithm>
#include <map>

#include "content/schema/XMLUtils.h"
#include "core/NearestName.h"

namespace cueplay::XMLSchema {

namespace {

using Asked = xml::ReadTrace::Asked;
using Lookup = xml::ReadTrace::Lookup;

// Namespace declarations and the schema-location hints of XML editors are for the editor.
bool IsXmlHousekeeping(std::string_view attribute) {
    // The colon belongs to each prefix, so an attribute that merely begins with the same letters,
    // such as xmlFile, is still checked.
    return attribute == "xmlns" || attribute.starts_with("xmlns:") || attribute.starts_with("xml:") ||
           attribute.starts_with("xsi:");
}

// A path without a slash, which is the root's, comes back whole.
std::string LastName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Three names with " or " as the last separator read "a, b or c", each in angle brackets; an empty
// list gives an empty string.
std::string JoinElements(const std::vector<std::string>& names, const char* last) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += i + 1 == names.size() ? last : ", ";
        out += "<" + names[i] + ">";
    }
    return out;
}

// Holds references to the trace and the asset name, so both must outlive it.
class Walker {
  public:
    Walker(const xml::ReadTrace& trace, const std::string& asset) : _trace(trace), _asset(asset) {}

    void Walk(const xml::Element& element, const std::string& path) {
        // The path is built from element names alone, so repeated siblings of one name share a
        // single trace entry.
        const Asked* asked = _trace.At(path);
        if (!asked)
            return;  // an element the reader takes as it is, without looking inside
        const std::string name(element.Name());
        for (std::string_view attribute : element.AttributeNames()) {
            if (asked->Attributes.count(attribute) || IsXmlHousekeeping(attribute))
                continue;
            std::vector<std::string> known(asked->Attributes.begin(), asked->Attributes.end());
            std::string message = "unknown attribute '" + std::string(attribute) + "' on <" + name + ">";
            if (auto nearest = core::NearestName::Find(attribute, known))
                message += " (did you mean '" + *nearest + "'?)";
            Add(LintProblem::Severity::Error, element.Line(), message + ": the player ignores it");
        }
        // Blank text, such as indentation between children, is passed over.
        if (!asked->Text && !XMLUtils::IsBlank(element.Text()))
            Add(LintProblem::Severity::Warning, element.Line(),
                "the text inside <" + name + "> is not read by the player" + TextHint(*asked));

        std::map<std::string, int> seen;  // children of a name read one at a time, and how many
        for (const xml::Element& child : element.Children()) {
            const std::string childName(child.Name());
            auto known = asked->Children.find(childName);
            if (known == asked->Children.end()) {
                Unknown(child, name, *asked);
                continue;
            }
            // Testing for exactly 2 gives one warning however many copies follow. The extra copies
            // are still walked, so unknown names inside them are reported as well.
            if (known->second != Lookup::All && ++seen[childName] == 2)
                Add(LintProblem::Severity::Warning, child.Line(),
                    "a second <" + childName + "> inside <" + name + ">: the player reads only the " +
                        (known->second == Lookup::First ? "first" : "last") + " one");
            Walk(child, path + "/" + childName);
        }
    }

    // Callable only on an expiring walker, since it moves the list out.
    std::vector<LintProblem> Problems() && { return std::move(_problems); }

  private:
    void Add(LintProblem::Severity level, int line, std::string message) {
        _problems.push_back({level, _asset, line, std::move(message)});
    }

    // The first holder in this order that the element asks for wins: one that reads both Value and
    // Description is pointed to Value.
    static std::string TextHint(const Asked& asked) {
        for (const char* holder : {"TextContent", "Value", "Description", "Instructions"}) {
            if (asked.Children.count(holder))
                return " (did you mean to put it in <" + std::string(holder) + ">?)";
        }
        return "";
    }

    void Unknown(const xml::Element& child, const std::string& parent, const Asked& asked) {
        const std::string name(child.Name());
        // Only a parent that reads text gets this message. Elsewhere the same tag is reported as
        // an ordinary unknown element.
        if (LintUnreadNames::IsRichTextTag(name) && asked.Text) {
            Add(LintProblem::Severity::Error, child.Line(),
                "rich-text tag <" + name + "> is written raw inside <" + parent +
                    ">, so the XML reader takes it for an element and the player drops it and its text; "
                    "escape it as &lt;" +
                    name + "&gt;...&lt;/" + name + "&gt;");
            return;
        }
        std::vector<std::string> known;
        for (const auto& [childName, lookup] : asked.Children)
            known.push_back(childName);
        std::string message = "unknown element <" + name + "> inside <" + parent + ">";
        // A similar name among this parent's own children comes first; only without one is the
        // name looked up under other parents, to catch a well-spelt element in the wrong place.
        if (auto nearest = core::NearestName::Find(name, known)) {
            message += " (did you mean <" + *nearest + ">?)";
        } else {
            std::vector<std::string> elsewhere;
            for (const std::string& path : _trace.ParentsAsking(name))
                elsewhere.push_back(LastName(path));
            if (!elsewhere.empty())
                message +=
                    " (the player reads <" + name + "> only inside " + JoinElements(elsewhere, " or ") + ")";
        }
        Add(LintProblem::Severity::Error, child.Line(), message + ": the player ignores it and all it holds");
    }

    const xml::ReadTrace& _trace;
    const std::string& _asset;
    std::vector<LintProblem> _problems;
};

}  // namespace

bool LintUnreadNames::IsRichTextTag(std::string_view name) {
    return name == "b" || name == "i" || name == "color" || name == "size" || name == "link" || name == "br";
}

std::vector<LintProblem> LintUnreadNames::Find(const xml::Document& document, const xml::ReadTrace& trace,
                                               const std::string& asset) {
    Walker walker(trace, asset);
    xml::Element root = document.Root();
    // The starting path is the bare root name without a leading slash; deeper paths are joined
    // onto it.
    walker.Walk(root, std::string(root.Name()));
    return std::move(walker).Problems();
}

std::optional<std::string> LintUnreadNames::RawRichTextHint(std::string_view text, int line) {
    // Without a line number there is no place to search.
    if (line <= 0)
        return std::nullopt;
    // Where line `n` (1-based) starts; npos past the last line.
    auto lineStart = [&](int n) {
        size_t at = 0;
        for (int k = 1; k < n && at != std::string_view::npos; ++k) {
            at = text.find('\n', at);
            if (at != std::string_view::npos)
                ++at;
        }
        return at;
    };
    // The line the parser stopped on, and the one before (it may stop only after the tag's line).
    size_t start = lineStart(std::max(1, line - 1));
    if (start == std::string_view::npos)
        return std::nullopt;
    size_t end = lineStart(line + 1);
    std::string_view lines =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only tags written with "=" are sought, because those break XML by themselves. They are tried
    // in this order, so a size tag is named only when no color tag is in the window.
    for (const char* tag : {"color", "size", "link"}) {
        std::string open = "<" + std::string(tag) + "=";
        size_t at = lines.find(open);
        if (at == std::string_view::npos)
            continue;
        // With no closing bracket in the window, just the tag and its equals sign are quoted, such
        // as "color=".
        size_t close = lines.find('>', at);
        std::string inside(
            lines.substr(at + 1, close == std::string_view::npos ? open.size() - 1 : close - at - 1));
        return "the rich-text tag <" + inside + "> is written raw inside the XML; escape it as &lt;" +
               inside + "&gt;...&lt;/" + tag + "&gt;";
    }
    return std::nullopt;
}

}  // namespace cueplay::XMLSchema
