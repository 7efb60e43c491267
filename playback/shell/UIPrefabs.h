/*
 * Declares the single object through which activities reach prepared UI parts. The public handles
 * are wiring to be filled in before OnCreated, which derives the private panel handles from some
 * of them and hides what should start hidden. The methods then work on the side panel and the
 * submit button, with the stored action linking ShowSubmitButton to a later press.
 */
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "video/VideoButtonControl.h"
#include "widgets/ImageSwapUIController.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::playback {

// What the activity screen offers activities: the containers their UI goes into, the templates
// they clone, the side panel with its instruction label, and the submit button.
class UIPrefabs : public engine::SingleInstance<UIPrefabs, false> {
  public:
    // Space the side panel's layout column leaves above the panel's bottom for the submit button.
    static constexpr float SUBMIT_BUTTON_SPACE = 72.0f;

    engine::Handle<engine::Object> ContentParent;
    engine::Handle<engine::Object> OverlayContentParent;
    // OnCreated looks for the panel's background image on this object's parent, so it has to be
    // parented by then.
    engine::Handle<engine::Object> SidePanelLayout;
    engine::Handle<engine::Object> SidePanelFreeContent;
    engine::Handle<engine::Object> TextOptionsFlowLayout;
    engine::Handle<engine::Object> ImageOptionsFlowLayout;
    engine::Handle<ui::Text> TextInstructions;
    engine::Handle<widgets::ImageSwapUIController> ISUIController;
    engine::Handle<widgets::OrderStepsUIController> OSUIController;
    engine::Handle<ui::Image> DefaultBG;
    engine::Handle<engine::Object> DaDImageItem;
    engine::Handle<engine::Object> OSOptionsPrefab;
    engine::Handle<engine::Object> DaDTextItem;
    engine::Handle<engine::Object> DaDPlaceholderItem;
    engine::Handle<engine::Object> PaCOverlay;
    engine::Handle<engine::Object> PaCGrayscaleOverlay;
    engine::Handle<engine::Object> TextPaCButton;
    engine::Handle<engine::Object> TextPaCButtonLarge;
    engine::Handle<engine::Object> TextPaCButtonLeft;
    engine::Handle<engine::Object> ImagePaCButton;
    engine::Handle<engine::Object> SliderPrefab;
    // Markers that OnCreated switches off; empty entries are allowed.
    std::vector<engine::Handle<engine::Object>> ISExs;
    // The order matters: a button's index here is the number it is initialized with.
    std::vector<engine::Handle<video::VideoButtonControl>> VideoButtons;
    engine::Handle<engine::Object> VideoChoicesBG;
    engine::Handle<ui::Image> ISHighlight;

    void SetSubmitButton(ui::Button* button);
    // Null when no button was set or it no longer exists.
    ui::Button* SubmitButton() const { return _submitButton.Get(); }
    bool IsSubmitButtonShown() const;

    void ShowSidePanel();
    void HideSidePanel();
    // Replaces the action of an earlier call, so only the latest one runs on a press.
    void ShowSubmitButton(std::function<void()> onSubmit);
    // Leaves the button in view and its action stored; only pressing is blocked.
    void DisableSubmitButton();
    // Also drops the stored action, so a later OnSubmitButtonDown does nothing.
    void HideSubmitButton();
    void OnSubmitButtonDown();
    // Takes effect a frame later, unlike the two rebuilds below, which are immediate.
    void WaitAndRebuildSidePanelLayout();
    void RebuildSidePanelLayout();
    void RebuildContentPanelLayout();
    bool VideoButtonPlayersAreInitialized() const;

  protected:
    void OnCreated() override;

  private:
    // Takes a handle, not a reference, because the object can be destroyed during the wait.
    engine::Routine WaitAndRebuildLayout(engine::Handle<engine::Object> rect);

    std::function<void()> _onSubmit;
    engine::Handle<engine::Object> _textInstructionsRect;
    engine::Handle<ui::Image> _sidePanelBG;
    engine::Handle<ui::Button> _submitButton;
};

}  // namespace cueplay::playback
