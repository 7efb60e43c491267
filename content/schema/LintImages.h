#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "content/schema/IContentSource.h"

namespace cueplay::XMLSchema {

// The images a module names, loaded as the player loads them from its bundle, each at most once (or
// twice, when a picture first seen as a photo turns out to serve as a colour map too).
class LintImages {
  public:
    struct Result {
        bool Loads = false;
        std::string Problem;  // why it does not load ("is missing ...", "does not load: ...")
        bool HasColors = false;
        std::set<uint32_t> Colors;  // 0xRRGGBB of every pixel; transparent pixels and outside read black
    };

    explicit LintImages(IContentSource& source) : _source(source) {}

    // The asset `name` decoded as PNG or JPEG; with `colorMap`, also the colours it holds.
    const Result& Check(const std::string& name, bool colorMap);
    void Clear() { _results.clear(); }

    // Why a region colour can never be hit: not written 0xRRGGBB (compared trimmed, in either
    // letter case, without tolerance), or absent from `map`. Nothing when it can be hit; a map that
    // did not load is not searched.
    static std::optional<std::string> ColorProblem(const std::string& color, const Result* map,
                                                   const std::string& mapPath);

  private:
    IContentSource& _source;
    std::map<std::string, Result> _results;
};

}  // namespace cueplay::XMLSchema
