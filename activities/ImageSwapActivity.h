#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "content/schema/ImageSwap.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "widgets/ImageActivityButton.h"

namespace cueplay::activities {

// A step answered by putting shuffled pictures back in their places, a pair at a time: a tap
// selects a picture, a tap on another swaps the two, a second tap on the selected one confirms
// it. A picture that reaches its place is locked (half transparent) and counts as a correct
// attempt; a swap that puts neither picture right is a failed one. Complete when every picture is
// locked; the last allowed failure reveals the right arrangement.
//
// Two layouts: with hit areas, one button per hit area at its lesson position, the right place of
// the picture under a button read from the step's colour map; without, one button per generated
// step on the numbered slots of the image-swap widget, button i being place i. Picture k belongs at
// place k - 1.
class ImageSwapActivity : public InteractiveActivity {
  public:
    using Schema = XMLSchema::ImageSwap;

    static constexpr const char* MULTIPLE_CUE_POINTS_ERROR =
        "Image Swap does not support multiple activities yet!";

    ImageSwapActivity(std::string name, std::string feedback, std::shared_ptr<const Schema> schema);

    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;
    void StopInteraction() override;

    // A tap on button `ind`.
    void OnClick(int ind);

    const Schema& GetSchema() const { return *_schema; }
    bool UsesColorMap() const { return _schema->UsesColorMap(); }
    const std::vector<engine::Handle<widgets::ImageActivityButton>>& Buttons() const { return _buttons; }
    const std::vector<engine::Handle<engine::Object>>& Infos() const { return _infos; }
    // The picture index shown on each button.
    const std::vector<int32_t>& ImageInds() const { return _imageInds; }
    // Locked buttons, in locking order.
    const std::vector<int32_t>& FixedInds() const { return _fixedInds; }
    int32_t SelectedInd() const { return _selectedInd; }
    bool IsInteractable() const { return _interactable; }
    // Whether the picture on button `b` stands in its place.
    bool IsCorrect(int b) const;
    // The place button `b` stands on: its own index in the generated-steps layout, the CorrectHit
    // of the swap map's area under it in the colour-map layout; -1 for none. Picture p + 1 belongs
    // there.
    int32_t PlaceOf(int b) const;

  private:
    static std::optional<std::string> FirstImagePath(const Schema& schema);
    std::shared_ptr<render::Sprite> HitImage(int32_t index) const;
    widgets::ImageActivityButton* MakeButton();
    void Shuffle();
    void SwapImages(int a, int b);
    bool IsLocked(int b) const;
    void LockButton(int b);
    void UnlockAll();
    void ToggleTip(int b, bool selected);
    void ShowFailureMarker(int k) const;
    void HideFailureMarkers() const;
    void ShowAnswer();
    widgets::ImageActivityButton* Button(int b) const;

    std::shared_ptr<const Schema> _schema;
    std::vector<engine::Handle<widgets::ImageActivityButton>> _buttons;
    std::vector<engine::Handle<engine::Object>> _infos;
    std::vector<int32_t> _imageInds;
    std::vector<int32_t> _tipInds;
    std::vector<int32_t> _fixedInds;
    int32_t _selectedInd = -1;
    bool _interactable = false;
};

}  // namespace cueplay::activities
