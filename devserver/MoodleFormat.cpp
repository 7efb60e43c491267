/*
 * Renders results and errors as the text a Moodle client expects, in JSON or XML. Both result
 * writers take the same Json value: ToJson dumps it and adjusts the slashes, while ToXml walks it
 * recursively into SINGLE, MULTIPLE and VALUE elements. Errors have their own layouts, and the
 * token endpoint's differs from that of the web-service functions.
 */
#include "devserver/MoodleFormat.h"

namespace cueplay::devserver {
namespace {

// Strings are taken out directly because dump would put quotes around them. Booleans become "1"
// and "0", as XML carries no type here; numbers keep their JSON spelling.
std::string Scalar(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    return value.dump();
}

void WriteXml(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += "<SINGLE>\n";
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += "<KEY name=\"" + MoodleFormat::XmlEscape(it.key()) + "\">";
            WriteXml(it.value(), out);
            out += "</KEY>\n";
        }
        out += "</SINGLE>\n";
    } else if (value.is_array()) {
        out += "<MULTIPLE>\n";
        for (const auto& item : value)
            WriteXml(item, out);
        out += "</MULTIPLE>\n";
    } else if (value.is_null()) {
        // Null gets its own marker, which keeps it apart from an empty string, written as an empty
        // VALUE element.
        out += "<VALUE null=\"null\"/>";
    } else {
        out += "<VALUE>" + MoodleFormat::XmlEscape(Scalar(value)) + "</VALUE>";
    }
}

}  // namespace

std::string MoodleFormat::ToJson(const Json& value) {
    // The third argument escapes non-ASCII characters, so the output is plain ASCII. The replace
    // handler puts a substitute character in place of invalid UTF-8, where the default would
    // throw.
    std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
    // A '/' can only occur inside a JSON string, so escaping every one is safe; PHP does it too.
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '/')
            out += "\\/";
        else
            out.push_back(c);
    }
    return out;
}

std::string MoodleFormat::ToXml(const Json& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<RESPONSE>\n";
    WriteXml(value, out);
    out += "</RESPONSE>\n";
    return out;
}

std::string MoodleFormat::ErrorJson(const WebServiceError& error, bool debugging) {
    Json body;
    body["exception"] = error.ExceptionClass;
    body["errorcode"] = error.ErrorCode;
    body["message"] = error.Message;
    // Debug details appear only when asked for and not empty; otherwise the key is left out rather
    // than sent blank.
    if (debugging && !error.DebugInfo.empty())
        body["debuginfo"] = error.DebugInfo;
    return ToJson(body);
}

std::string MoodleFormat::ErrorXml(const WebServiceError& error, bool debugging) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<EXCEPTION class=\"" +
                      MoodleFormat::XmlEscape(error.ExceptionClass) + "\">\n<ERRORCODE>" +
                      MoodleFormat::XmlEscape(error.ErrorCode) + "</ERRORCODE>\n<MESSAGE>" +
                      MoodleFormat::XmlEscape(error.Message) + "</MESSAGE>\n";
    if (debugging && !error.DebugInfo.empty())
        out += "<DEBUGINFO>" + MoodleFormat::XmlEscape(error.DebugInfo) + "</DEBUGINFO>\n";
    out += "</EXCEPTION>\n";
    return out;
}

std::string MoodleFormat::TokenErrorJson(const std::string& message, const std::string& errorCode) {
    Json body;
    body["error"] = message;
    body["errorcode"] = errorCode;
    // Unlike debuginfo in ErrorJson, these keys are sent even though they hold nothing, as
    // explicit nulls.
    body["stacktrace"] = nullptr;
    body["debuginfo"] = nullptr;
    body["reproductionlink"] = nullptr;
    return ToJson(body);
}

std::string MoodleFormat::XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an entity just written is not escaped again: "a<b"
    // gives "a&lt;b". Bytes of multi-byte UTF-8 characters match no case and are copied unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#039;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace cueplay::devserver
