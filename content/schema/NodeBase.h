#pragma once

#include <string>
#include <vector>

#include "content/schema/CuePoint.h"
#include "content/schema/IParsable.h"
#include "content/schema/Image.h"
#include "content/schema/Video.h"

namespace cueplay::XMLSchema {

// What every step document carries besides its own items. Only the step schemas are made.
class NodeBase : public IParsable {
  public:
    int32_t attempts = 0;
    std::vector<Video> Videos;
    std::vector<Image> Images;
    std::vector<Image> HitImages;
    std::vector<CuePoint> CuePoints;
    int SourceLine = 0;  // of the root element

    virtual std::string ToString() const;
    void FinishParsing(const xml::Document& document) override { DoFinishParsing(document); }

    void Bind(xml::Binder& b) {
        b.Attribute("attempts", attempts);
        b.Wrapped("Videos", "Video", Videos);
        b.Wrapped("Images", "Image", Images);
        b.Wrapped("HitImages", "Image", HitImages);
        b.Wrapped("CuePoints", "CuePoint", CuePoints);
        b.SourceLine(SourceLine);
    }

  protected:
    NodeBase() = default;
    virtual void DoFinishParsing(const xml::Document&) {}
};

// A real in the shortest form that reads back the same, as log lines show numbers.
std::string FormatReal(float value);

}  // namespace cueplay::XMLSchema
