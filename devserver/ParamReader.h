#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "devserver/FormParams.h"

namespace cueplay::devserver {

// Checks a web-service function's parameters the way Moodle's external API does: required members
// must be there with the declared type, lists must be arrays (keys need not be contiguous), and a
// member the function does not declare is refused. Every refusal throws invalidparameter.
class ParamReader {
  public:
    explicit ParamReader(const ParamNode& root) : _root(root) {}

    std::int64_t Int(const char* name);
    std::int64_t Int(const char* name, std::int64_t fallback);
    std::string Raw(const char* name);
    std::string Raw(const char* name, const std::string& fallback);
    bool Bool(const char* name, bool fallback);
    std::vector<std::int64_t> IntList(const char* name);  // optional; empty when absent
    std::vector<std::string> RawList(const char* name);   // optional; empty when absent
    // A required list of structures with exactly these members, each a string, in list order.
    std::vector<std::vector<std::string>> StructList(const char* name,
                                                     std::initializer_list<const char*> fields);

    // Refuses whatever the function did not read.
    void Finish();

    static bool ParseInt(const std::string& text, std::int64_t& out);

  private:
    const ParamNode* Take(const char* name);
    const ParamNode* TakeList(const char* name);  // refuses a scalar
    static std::string ScalarOf(const ParamNode& node, const std::string& where);
    static std::int64_t IntOf(const ParamNode& node, const std::string& where);

    const ParamNode& _root;
    std::set<std::string> _read;
};

}  // namespace cueplay::devserver
