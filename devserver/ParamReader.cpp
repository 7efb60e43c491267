/*
 * Reads typed values out of a request's parameter tree and throws an invalid-parameter error when
 * one is missing or malformed. Every read goes through Take, which records the name, and Finish
 * later compares those records with the keys that were sent. A caller therefore reads all the
 * parameters it knows, optional ones included, and calls Finish last. The error texts carry a path
 * such as "ids => 2", which grows as the readers descend into lists and structures.
 */
#include "devserver/ParamReader.h"

#include <charconv>

#include "devserver/WebServiceError.h"

namespace cueplay::devserver {

// Accepts just the canonical decimal form that fits 64 bits. On false, out must not be used.
bool ParamReader::ParseInt(const std::string& text, std::int64_t& out) {
    // PHP compares the text with its integer form, so "+3", " 3", "03" and "3.0" are all refused.
    if (text.empty())
        return false;
    // Skips a minus sign to look at the first digit. A lone "-" has nothing after it, and a zero
    // may not be followed by more characters: "0" passes, "-07" does not.
    size_t digits = text[0] == '-' ? 1 : 0;
    if (digits == text.size() || (text[digits] == '0' && text.size() > digits + 1))
        return false;
    // The leading-zero test lets this through because its zero is the last character, yet the
    // integer form would be "0".
    if (text == "-0")
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both conditions are needed: the error code catches overflow and text without digits, the end
    // pointer catches trailing characters, as in "12a", where parsing stops after 12.
    return ec == std::errc() && end == text.data() + text.size();
}

// The name is recorded even if the parameter is absent, which is harmless because Finish looks at
// the keys that were sent. The result is null for an absent parameter.
const ParamNode* ParamReader::Take(const char* name) {
    _read.insert(name);
    return _root.Find(name);
}

// The caller passes the path in where, so the same check serves top-level values, list items and
// structure members.
std::string ParamReader::ScalarOf(const ParamNode& node, const std::string& where) {
    if (node.IsArray())
        throw WebServiceError::InvalidParameter(
            where + " => Invalid parameter value detected (Scalar type expected, array or object received.)");
    return node.Value();
}

std::int64_t ParamReader::IntOf(const ParamNode& node, const std::string& where) {
    std::string text = ScalarOf(node, where);
    std::int64_t value = 0;
    if (!ParseInt(text, value))
        throw WebServiceError::InvalidParameter(
            where + " => Invalid parameter value detected (Invalid external api parameter: the value is \"" +
            text + "\", the server was expecting \"int\" type)");
    return value;
}

std::int64_t ParamReader::Int(const char* name) {
    const ParamNode* node = Take(name);
    if (!node)
        throw WebServiceError::InvalidParameter(std::string("Missing required key in single structure: ") +
                                                name);
    return IntOf(*node, name);
}

// The fallback covers an absent parameter alone; one that is present but malformed, even empty,
// still throws.
std::int64_t ParamReader::Int(const char* name, std::int64_t fallback) {
    const ParamNode* node = Take(name);
    return node ? IntOf(*node, name) : fallback;
}

std::string ParamReader::Raw(const char* name) {
    const ParamNode* node = Take(name);
    if (!node)
        throw WebServiceError::InvalidParameter(std::string("Missing required key in single structure: ") +
                                                name);
    return ScalarOf(*node, name);
}

// An empty text that was sent is returned as empty and does not bring in the fallback.
std::string ParamReader::Raw(const char* name, const std::string& fallback) {
    const ParamNode* node = Take(name);
    return node ? ScalarOf(*node, name) : fallback;
}

bool ParamReader::Bool(const char* name, bool fallback) {
    const ParamNode* node = Take(name);
    if (!node)
        return fallback;
    std::string text = ScalarOf(*node, name);
    if (text == "1" || text == "true")
        return true;
    // A parameter sent with empty text counts as false, even when the fallback is true. Spellings
    // other than those listed, "TRUE" or "yes" for example, throw.
    if (text == "0" || text == "false" || text.empty())
        return false;
    throw WebServiceError::InvalidParameter(
        std::string(name) +
        " => Invalid parameter value detected (Invalid external api parameter: the value is \"" + text +
        "\", the server was expecting \"bool\" type)");
}

// Returns null for an absent list and leaves it to the caller what that means; IntList and RawList
// treat it as an empty list.
const ParamNode* ParamReader::TakeList(const char* name) {
    const ParamNode* node = Take(name);
    if (node && !node->IsArray())
        throw WebServiceError::InvalidParameter(
            std::string(name) +
            " => Invalid parameter value detected (Only arrays accepted. The bad value is: '" +
            node->Value() + "')");
    return node;
}

std::vector<std::int64_t> ParamReader::IntList(const char* name) {
    std::vector<std::int64_t> out;
    if (const ParamNode* node = TakeList(name)) {
        // Keys and children run in parallel, so the key as sent names the bad item: a wrong entry
        // under key 2 of "ids" is reported as "ids => 2".
        for (size_t i = 0; i < node->Children().size(); ++i)
            out.push_back(IntOf(node->Children()[i], std::string(name) + " => " + node->Keys()[i]));
    }
    return out;
}

std::vector<std::string> ParamReader::RawList(const char* name) {
    std::vector<std::string> out;
    if (const ParamNode* node = TakeList(name)) {
        for (size_t i = 0; i < node->Children().size(); ++i)
            out.push_back(ScalarOf(node->Children()[i], std::string(name) + " => " + node->Keys()[i]));
    }
    return out;
}

// Returns one row per item, with values in the order of fields and not in the order sent: for
// fields name and value, an item with value=1 and name=x gives "x", "1". Unlike the other list
// readers it requires the list to be present, though it may be empty.
std::vector<std::vector<std::string>> ParamReader::StructList(const char* name,
                                                              std::initializer_list<const char*> fields) {
    const ParamNode* node = Take(name);
    if (!node)
        throw WebServiceError::InvalidParameter(std::string("Missing required key in single structure: ") +
                                                name);
    if (!node->IsArray())
        throw WebServiceError::InvalidParameter(
            std::string(name) +
            " => Invalid parameter value detected (Only arrays accepted. The bad value is: '" +
            node->Value() + "')");
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < node->Children().size(); ++i) {
        const ParamNode& item = node->Children()[i];
        std::string where = std::string(name) + " => " + node->Keys()[i];
        if (!item.IsArray())
            throw WebServiceError::InvalidParameter(
                where + " => Invalid parameter value detected (Only arrays accepted. The bad value is: '" +
                item.Value() + "')");
        std::vector<std::string> values;
        for (const char* field : fields) {
            const ParamNode* member = item.Find(field);
            if (!member)
                throw WebServiceError::InvalidParameter(
                    where +
                    " => Invalid parameter value detected (Missing required key in single structure: " +
                    field + ")");
            values.push_back(ScalarOf(*member, where + " => " + field));
        }
        // All the fields have been found by now, so a differing number of keys means the item
        // holds something extra. Checking after the loop also means a missing field is reported
        // before an unexpected one.
        if (item.Keys().size() != fields.size())
            throw WebServiceError::InvalidParameter(
                where +
                " => Invalid parameter value detected (Unexpected keys detected in parameter array.)");
        out.push_back(std::move(values));
    }
    return out;
}

// Has to come after the last read, since a known parameter not yet read would be reported as
// unexpected. With a, b and c sent and just a read, the message names "b, c". It covers top-level
// keys; StructList checks the keys inside its items.
void ParamReader::Finish() {
    std::string unexpected;
    for (const auto& key : _root.Keys()) {
        if (!_read.count(key))
            unexpected += (unexpected.empty() ? "" : ", ") + key;
    }
    if (!unexpected.empty())
        throw WebServiceError::InvalidParameter("Unexpected keys (" + unexpected +
                                                ") detected in parameter array.");
}

}  // namespace cueplay::devserver
