/*
 * Turns a form-encoded string into a tree of nested parameters in two steps. ParseUrlEncoded
 * splits the text into decoded pairs, and BuildTree then reads the brackets in the names and walks
 * or creates the matching nodes. A node holds its keys and children in two parallel vectors, so an
 * index found in one is valid in the other and both must change together.
 */
#include "devserver/FormParams.h"

#include <algorithm>

#include "platform/codec/PercentEncoding.h"

namespace cueplay::devserver {

const ParamNode* ParamNode::Find(std::string_view key) const {
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i] == key)
            return &_children[i];
    }
    return nullptr;
}

// Asking for a child turns a scalar into an array and drops its value, so after "a=1&a[x]=2" only
// a[x] is left. The returned reference is good until this node gains or loses a child, since the
// vector may then move its elements.
ParamNode& ParamNode::Child(const std::string& key) {
    if (!_isArray) {
        _isArray = true;
        _value.clear();
    }
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i] == key)
            return _children[i];
    }
    _keys.push_back(key);
    _children.emplace_back();
    return _children.back();
}

void ParamNode::Assign(std::string value) {
    _isArray = false;
    _keys.clear();
    _children.clear();
    _value = std::move(value);
}

bool ParamNode::Remove(std::string_view key) {
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i] == key) {
            _keys.erase(_keys.begin() + static_cast<std::ptrdiff_t>(i));
            _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void ParamNode::MergeFrom(const ParamNode& other) {
    // Nested arrays are replaced whole, not merged key by key.
    for (size_t i = 0; i < other._keys.size(); ++i)
        Child(other._keys[i]) = other._children[i];
}

std::string FormParams::PercentDecode(std::string_view text) {
    // A form writes a blank as '+'; turned into "%20" first, so that "%2B" still decodes to '+'.
    std::string spaced;
    spaced.reserve(text.size());
    for (char c : text) {
        if (c == '+')
            spaced += "%20";
        else
            spaced.push_back(c);
    }
    return codec::PercentEncoding::Decode(spaced);
}

ParamList FormParams::ParseUrlEncoded(std::string_view text) {
    ParamList out;
    size_t start = 0;
    // The bound includes text.size(), so the last piece is handled by the same code; start then
    // becomes size + 1 and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(start, end - start);
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its name or
        // value. A piece without '=' gets an empty value, and one without a name is dropped.
        if (!piece.empty()) {
            size_t eq = piece.find('=');
            std::string_view name = piece.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
            if (!name.empty())
                out.emplace_back(PercentDecode(name), PercentDecode(value));
        }
        start = end + 1;
    }
    return out;
}

// Checks the whole name before touching the tree, so a refused pair leaves no half-built nodes.
// For "tracks[3][element]" the base is "tracks", the first key runs from the '[' at 6 to the ']'
// at 8, and the next round starts at 9 with "element".
bool FormParams::BuildTree(const ParamList& pairs, ParamNode& root, std::string& problem) {
    bool ok = true;
    for (const auto& [name, value] : pairs) {
        size_t open = name.find('[');
        std::string base = name.substr(0, open);
        std::vector<std::string> keys;
        bool wellFormed = !base.empty() && base.find(']') == std::string::npos;
        bool tooDeep = false;
        size_t pos = open;
        while (wellFormed && pos != std::string::npos && pos < name.size()) {
            // After a ']' only another '[' may follow, so "a[b]c" is refused.
            if (name[pos] != '[') {
                wellFormed = false;
                break;
            }
            size_t close = name.find(']', pos + 1);
            if (close == std::string::npos) {
                wellFormed = false;
                break;
            }
            std::string key = name.substr(pos + 1, close - pos - 1);
            // Moodle rejects an index left for the server to number.
            if (key.empty() || key.find('[') != std::string::npos) {
                wellFormed = false;
                break;
            }
            if (keys.size() == MAX_NESTING) {
                tooDeep = true;
                break;
            }
            keys.push_back(std::move(key));
            pos = close + 1;
        }
        if (!wellFormed || tooDeep) {
            // Only the first refused name is reported; later ones still make the result false.
            if (ok) {
                problem = tooDeep ? "parameter name '" + base + "[...' nested deeper than " +
                                        std::to_string(MAX_NESTING) + " levels"
                                  : "malformed parameter name '" + name + "'";
            }
            ok = false;
            continue;
        }
        // The pointer stays valid on the way down, because a step adds only to the children of the
        // node it has reached.
        ParamNode* node = &root.Child(base);
        for (const auto& key : keys)
            node = &node->Child(key);
        node->Assign(value);
    }
    return ok;
}

}  // namespace cueplay::devserver
