#pragma once

#include <memory>
#include <string>

#include "activities/ImageSequence.h"
#include "activities/InteractiveActivity.h"
#include "content/schema/AnotherDragAndDrop.h"

namespace cueplay::activities {

// Press on one place of the picture and keep pressing for the right time, to hold a button until
// a gauge reaches its mark: while the press lasts the step's pictures advance one every half
// second, and letting go judges the picture reached against the correct index, with a tolerance.
// The place is the first area of the step's colour map; once a hold has started, the pointer may
// wander off it.
class PaHActivity : public InteractiveActivity {
  public:
    static constexpr float HOLD_RATE = 0.5f;
    static constexpr const char* MULTIPLE_QUESTIONS_ERROR = "PAH does not support multiple activities yet!";

    PaHActivity(std::string name, std::string feedback,
                std::shared_ptr<const XMLSchema::AnotherDragAndDrop> schema);

    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;
    void UpdateActivity() override;

    const XMLSchema::AnotherDragAndDrop& GetSchema() const { return *_schema; }
    int HoldIndex() const { return _images.Current(); }
    bool IsHolding() const { return _holdTimer > 0.0f; }
    const ImageSequence& Images() const { return _images; }

  private:
    void Release();
    void SetHoldInd(int newInd) { _images.Show(newInd); }

    std::shared_ptr<const XMLSchema::AnotherDragAndDrop> _schema;
    ImageSequence _images;
    float _holdTimer = 0.0f;
};

}  // namespace cueplay::activities
