#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "devserver/CallContext.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ParamReader.h"

namespace cueplay::devserver {

struct FunctionEntry {
    const char* Name;
    Json (*Run)(CallContext& call, ParamReader& params);
    std::vector<std::string> Services;  // the web services that offer it
};

// Every web-service function the server knows, and which service offers it.
class FunctionCatalog {
  public:
    static constexpr const char* MOBILE_SERVICE = "moodle_mobile_app";
    static constexpr const char* CERTIFICATE_SERVICE = "certificate";
    static constexpr const char* FUNCTION_VERSION = "2024100700";

    static const std::vector<FunctionEntry>& All();
    static const FunctionEntry* Find(std::string_view name);
    static bool Offers(const FunctionEntry& function, std::string_view service);
};

}  // namespace cueplay::devserver
