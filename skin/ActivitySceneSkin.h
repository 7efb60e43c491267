#pragma once

#include "activities/IActivitySkin.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "skin/SceneSkinner.h"

namespace cueplay::skin {

// The activity scene's skin: the tagged objects, the backgrounds of the activity and video areas
// and the default background of a step without a picture, the order-steps slot picture, and the
// highlight of the video choice buttons. Activities reach it (as IActivitySkin) for every option
// and answer button they create.
class ActivitySceneSkin final : public SceneSkinner, public activities::IActivitySkin {
  public:
    struct Slots {
        ui::Image* bgImage = nullptr;
        ui::Image* videoBGImage = nullptr;
        ui::Image* activityBGImage = nullptr;
        ui::Image* osTargetImage = nullptr;
    };
    void SetSlots(const Slots& slots);

    static ActivitySceneSkin* Instance();
    void SkinButton(engine::Object& object) { SkinTree(object); }
    void ApplyTo(engine::Object& object) const override { SkinTree(object); }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnFirstFrame() override;

  private:
    engine::Handle<ui::Image> _bgImage, _videoBGImage, _activityBGImage, _osTargetImage;
};

}  // namespace cueplay::skin
