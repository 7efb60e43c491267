#pragma once

#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace cueplay::activities {

// A step's pictures laid over the content one at a time, as a slider or a hold walks through
// them: one full overlay per picture, all hidden but the shown one. Owned by its activity, which
// builds the overlays (they are its clones) and destroys them with Clear.
class ImageSequence {
  public:
    void Add(engine::Object* overlay) { _images.emplace_back(overlay); }
    // Hides the shown picture and shows picture `index`; an index outside the sequence shows nothing.
    void Show(int index);
    void HideShown();
    int Count() const { return static_cast<int>(_images.size()); }
    // The picture the sequence stands at (kept while it is hidden).
    int Current() const { return _current; }
    void SetCurrent(int index) { _current = index; }
    // The overlay of picture `index`, or null.
    engine::Object* At(int index) const;
    bool IsShown(int index) const;
    void Clear();

  private:
    std::vector<engine::Handle<engine::Object>> _images;
    int _current = 0;
};

}  // namespace cueplay::activities
