#include "content/schema/FolderContentSource.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace cueplay::XMLSchema {

namespace {

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

bool FolderContentSource::Contains(const std::string& asset) const {
    std::error_code ec;
    return IsPlainName(asset) && std::filesystem::is_regular_file(_folder / asset, ec);
}

std::optional<std::string> FolderContentSource::LoadText(const std::string& asset) {
    if (!Contains(asset))
        return std::nullopt;
    std::ifstream in(_folder / asset, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::string FolderContentSource::Describe(const std::string& asset) const {
    return (_folder / asset).string();
}

}  // namespace cueplay::XMLSchema
