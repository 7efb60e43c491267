#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "devserver/WebServiceError.h"

namespace cueplay::devserver {

using Json = nlohmann::ordered_json;

// How a Moodle site writes its answers: PHP's JSON (slashes and non-ASCII characters escaped) or the
// REST server's XML, for results and for exceptions.
class MoodleFormat {
  public:
    static constexpr const char* JSON_TYPE = "application/json; charset=utf-8";
    static constexpr const char* XML_TYPE = "application/xml; charset=utf-8";

    // The five markup characters as entities: text for XML elements and attributes, and for HTML.
    static std::string XmlEscape(const std::string& text);

    static std::string ToJson(const Json& value);
    static std::string ToXml(const Json& value);

    static std::string ErrorJson(const WebServiceError& error, bool debugging);
    static std::string ErrorXml(const WebServiceError& error, bool debugging);
    // The token endpoint's own error form: no "exception" member.
    static std::string TokenErrorJson(const std::string& message, const std::string& errorCode);
};

}  // namespace cueplay::devserver
