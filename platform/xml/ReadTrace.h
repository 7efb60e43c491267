#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace cueplay::xml {

// The names a reader asked a document for, by element path ("Root/Child/Grandchild"): which
// attributes, which child elements (one, or every one of that name) and whether the element's
// text. Attached to a Document, it is filled by the Element lookups and the XPath selections made
// while the document is read; afterwards it tells what the document holds that no reader ever
// looked at, such as a misspelt name that the binding silently skips.
//
// Paths name elements by their names only, so every element at the same place in the tree shares
// what was asked there, as every record of one schema type shares its fields.
class ReadTrace {
  public:
    // How a child element was asked for: the one (first or last) of that name, or all of them.
    enum class Lookup { First, Last, All };

    struct Asked {
        std::set<std::string, std::less<>> Attributes;
        std::map<std::string, Lookup, std::less<>> Children;
        bool Text = false;
    };

    void AskedAttribute(const std::string& path, std::string_view name);
    void AskedChild(const std::string& path, std::string_view name, Lookup lookup);
    void AskedText(const std::string& path);
    // A location path of element names from the root ("/A/B/C"): every step counts as asked for
    // all children of that name, whether or not anything matched. Other expressions are not
    // followed and ask for nothing.
    void AskedXPath(std::string_view xpath);

    // What was asked of elements at `path`; none when nothing was.
    const Asked* At(const std::string& path) const;
    // The paths of the elements under which a child element `name` was asked for.
    std::set<std::string> ParentsAsking(std::string_view name) const;

  private:
    std::map<std::string, Asked, std::less<>> _asked;
};

}  // namespace cueplay::xml
