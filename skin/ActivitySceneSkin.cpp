/*
 * Applies the live skin to the activity scene and makes itself findable as the IActivitySkin hook
 * between creation and destruction. SetSlots stores the images, and OnFirstFrame paints them, so
 * the slots must be set before the first frame. Empty slots and pictures the skin lacks are
 * skipped by ShowSprite.
 */
#include "skin/ActivitySceneSkin.h"

#include "playback/shell/UIPrefabs.h"
#include "skin/base/UISkin.h"
#include "video/VideoButtonControl.h"
#include "widgets/ActivityScreenHooks.h"

namespace cueplay::skin {

ActivitySceneSkin* ActivitySceneSkin::Instance() {
    // The hook is registered under its interface, so the cast yields null when none is registered
    // or another class fills that role.
    return dynamic_cast<ActivitySceneSkin*>(widgets::FindHook<activities::IActivitySkin>());
}

void ActivitySceneSkin::OnCreated() {
    widgets::RegisterHook<activities::IActivitySkin>(this);
}

void ActivitySceneSkin::OnDestroyed() {
    widgets::UnregisterHook<activities::IActivitySkin>(this);
}

void ActivitySceneSkin::SetSlots(const Slots& s) {
    _bgImage = engine::Handle<ui::Image>(s.bgImage);
    _videoBGImage = engine::Handle<ui::Image>(s.videoBGImage);
    _activityBGImage = engine::Handle<ui::Image>(s.activityBGImage);
    _osTargetImage = engine::Handle<ui::Image>(s.osTargetImage);
}

void ActivitySceneSkin::OnFirstFrame() {
    // Tags go first, so a slot picture shown below replaces the tint a colour tag gave the same
    // image.
    SetSkin();
    const UITextures& look = UISkin::Skin();
    if (playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance()) {
        ShowSprite(prefabs->DefaultBG.Get(), look.MainBG);
        for (const auto& handle : prefabs->VideoButtons) {
            ui::Button* button = handle ? handle->VideoButton() : nullptr;
            if (!button)
                continue;
            // Only the highlight changes; the button's other state colours are read and written
            // back as they were.
            ui::ColorBlock colors = button->Colors();
            colors.highlighted = look.MainColorDark;
            button->SetColors(colors);
        }
    }
    ShowSprite(_bgImage.Get(), look.MainBG);
    ShowSprite(_activityBGImage.Get(), look.MainBG);
    ShowSprite(_videoBGImage.Get(), look.MainBG);
    ShowSprite(_osTargetImage.Get(), look.OSSlotImage);
}

}  // namespace cueplay::skin
