/*
 * Tests a name against the file-name rules one after another and returns the reason for the first
 * one broken, so the yes-or-no check is just that reason being empty.
 */
#include "platform/bundle/BundleNames.h"

namespace cueplay::bundle {

bool BundleNames::IsPlainFileName(std::string_view name) {
    return Problem(name).empty();
}

std::string BundleNames::Problem(std::string_view name) {
    if (name.empty())
        return "the name is empty";
    if (name.size() > 255)
        return "the name is longer than 255 bytes";
    if (name == "." || name == "..")
        return "'" + std::string(name) + "' is not a file name";
    // The bytes are taken as unsigned, so UTF-8 bytes from 0x80 up are not mistaken for control
    // characters below 0x20.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\')
            return "a name may not contain folders ('/' or '\\')";
        if (c < 0x20 || c == 0x7F)
            return "a name may not contain control characters";
        if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("a name may not contain '") + static_cast<char>(c) + "'";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "a name may not end in a dot or a space";
    if (name.front() == ' ')
        return "a name may not start with a space";
    return {};
}

}  // namespace cueplay::bundle
