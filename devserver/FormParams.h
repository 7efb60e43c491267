#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cueplay::devserver {

// Decoded (name, value) pairs in the order they were sent.
using ParamList = std::vector<std::pair<std::string, std::string>>;

// A request's parameters as PHP sees them: `tracks[3][element]=x` becomes a nested array under
// "tracks" with key "3". Keys keep the order of their first appearance; a later assignment to the
// same name replaces the earlier value in place.
class ParamNode {
  public:
    bool IsArray() const { return _isArray; }
    const std::string& Value() const { return _value; }
    const std::vector<std::string>& Keys() const { return _keys; }
    const std::vector<ParamNode>& Children() const { return _children; }

    const ParamNode* Find(std::string_view key) const;
    ParamNode& Child(const std::string& key);  // makes this an array and the child if needed
    void Assign(std::string value);            // makes this a scalar
    bool Remove(std::string_view key);
    // Top-level merge of another request part: its members replace this one's of the same name.
    void MergeFrom(const ParamNode& other);

  private:
    bool _isArray = false;
    std::string _value;
    std::vector<std::string> _keys;
    std::vector<ParamNode> _children;
};

class FormParams {
  public:
    // Splits "a=1&b=%2F+x" into decoded pairs ('+' is a blank, as in an HTML form).
    static ParamList ParseUrlEncoded(std::string_view text);
    static std::string PercentDecode(std::string_view text);

    // PHP's own limit (max_input_nesting_level): no request of Moodle's nests deeper, and the tree
    // is copied and freed recursively, so a deeper name must not reach it.
    static constexpr size_t MAX_NESTING = 64;

    // Builds the tree of `pairs` into `root`. A name with an empty index ("tracks[][element]"),
    // unbalanced brackets or more than MAX_NESTING indices is refused: `problem` names it and the
    // pairs after it are still read.
    static bool BuildTree(const ParamList& pairs, ParamNode& root, std::string& problem);
};

}  // namespace cueplay::devserver
