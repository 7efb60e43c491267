/*
 * Show moves the single visible overlay along the sequence, and every lookup goes through the
 * bounds check in At.
 */
#include "activities/ImageSequence.h"

#include "activities/InteractiveActivity.h"

namespace cueplay::activities {

engine::Object* ImageSequence::At(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return _images[static_cast<size_t>(index)].Get();
}

bool ImageSequence::IsShown(int index) const {
    engine::Object* image = At(index);
    return image && image->IsActiveSelf();
}

void ImageSequence::Show(int index) {
    // Must run before _current changes, because the old picture is found through that index.
    HideShown();
    _current = index;
    if (engine::Object* image = At(index))
        image->SetActive(true);
}

void ImageSequence::HideShown() {
    if (engine::Object* image = At(_current))
        image->SetActive(false);
}

void ImageSequence::Clear() {
    InteractiveActivity::DestroyList(_images);
}

}  // namespace cueplay::activities
