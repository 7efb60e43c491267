/*
 * Fills the activity screen's titles and activity list, switches its shared parts on and off, and
 * tells activities when an overlay is open. SetElements and SetOverlays hand in the parts, which
 * are kept as handles; this code skips a part whose handle is empty. InitModule starts a module
 * and stores its activity count. InitActivity then runs for an activity and relies on that count
 * and on the module title for its texts.
 */
#include "playback/shell/ActivityUI.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "playback/shell/ActivityScreenInterfaces.h"
#include "playback/shell/ActivitySelectionButton.h"
#include "playback/shell/FeedbackToastUI.h"

namespace cueplay::playback {

void ActivityUI::SetElements(const Elements& e) {
    _videoPlayer = e.videoPlayer;
    _playerManager = e.playerManager;
    _videoUI = e.videoUI;
    _bgImage = e.bgImage;
    _moduleTitle = e.moduleTitle;
    _activityTitle = e.activityTitle;
    _activityNum = e.activityNum;
    _interactiveParent = e.interactiveParent;
    _activitySelectionMenu = e.activitySelectionMenu;
    _activitySelectionContent = e.activitySelectionContent;
    _activitySelectionPrefab = e.activitySelectionPrefab;
    _loadingScreen = e.loadingScreen;
    _replayButton = e.replayButton;
    _speakerIcon = e.speakerIcon;
}

void ActivityUI::SetOverlays(engine::Component* settingsMenu, engine::Component* pauseScreen) {
    // The settings menu is kept in _moduleUI: SettingsUI() returns it and IsUIOpen queries it.
    _moduleUI = settingsMenu;
    _pauseScreen = pauseScreen;
}

void ActivityUI::SetActive(const engine::Handle<engine::Object>& object, bool active) {
    if (object)
        object->SetActive(active);
}

void ActivityUI::OnCreated() {
    // A component that cannot claim the single instance stops here, so it does not register as the
    // activity screen.
    if (!ClaimInstance())
        return;
    widgets::RegisterHook<widgets::IActivityScreen>(this);
    _activityButtons.clear();
    // Both calls do nothing on an empty handle, so SetElements has to come first for the two
    // objects to start hidden.
    HideReplayButton();
    HideSpeakerIcon();
}

void ActivityUI::OnDestroyed() {
    widgets::UnregisterHook<widgets::IActivityScreen>(this);
}

bool ActivityUI::IsActivitySelectionOpen() const {
    return _activitySelectionMenu && _activitySelectionMenu->IsActiveSelf();
}

void ActivityUI::OpenActivitySelection() {
    SetActive(_activitySelectionMenu, true);
}

void ActivityUI::CloseActivitySelection() {
    SetActive(_activitySelectionMenu, false);
}

void ActivityUI::ShowReplayButton() {
    SetActive(_replayButton, true);
}

void ActivityUI::HideReplayButton() {
    SetActive(_replayButton, false);
}

void ActivityUI::ShowSpeakerIcon() {
    SetActive(_speakerIcon, true);
}

void ActivityUI::HideSpeakerIcon() {
    SetActive(_speakerIcon, false);
}

bool ActivityUI::IsUIOpen() const {
    // The overlays are held as plain components, so the cast looks for the interface at run time;
    // a missing overlay, or one without the interface, counts as closed.
    if (auto* settings = dynamic_cast<ISettingsMenu*>(_moduleUI.Get());
        settings && settings->IsSettingsOpen())
        return true;
    if (IsActivitySelectionOpen())
        return true;
    if (auto* pause = dynamic_cast<IPauseScreen*>(_pauseScreen.Get()); pause && pause->PauseScreenActive())
        return true;
    // A touch ending on the toast counts as open UI too, so an activity that asks here does not
    // also take it as its own input.
    FeedbackToastUI* toast = FeedbackToastUI::Instance();
    return toast && toast->MouseOverToast();
}

void ActivityUI::InitModule(const std::string& moduleName, const std::vector<std::string>& activityNames,
                            IActivitySelectionHandler* controller) {
    // Set before the early return below, so InitActivity has the right total even when there is no
    // list to fill.
    _numActivities = static_cast<int>(activityNames.size());
    if (_moduleTitle)
        _moduleTitle->SetText(moduleName);
    // The entries of the previous module are destroyed, not just forgotten, or they would stay in
    // the list beside the new ones.
    while (!_activityButtons.empty()) {
        if (engine::Object* entry = _activityButtons.back().Get())
            GetWorld().Destroy(entry);
        _activityButtons.pop_back();
    }
    if (!_activitySelectionPrefab || !_activitySelectionContent)
        return;
    for (int i = 0; i < _numActivities; ++i) {
        engine::Object* entry =
            GetWorld().Clone(_activitySelectionPrefab.Get(), _activitySelectionContent.Get());
        entry->SetActive(true);
        if (auto* button = entry->GetComponent<ActivitySelectionButton>())
            button->InitButton(controller, this, i, activityNames[static_cast<size_t>(i)]);
        _activityButtons.emplace_back(entry);
    }
}

void ActivityUI::InitActivity(const std::string& activityName, int activityInd) {
    if (_activityTitle)
        _activityTitle->SetText(activityName);
    // The index is 0-based and the text 1-based: index 2 in a module of five activities gives "3
    // of 5".
    const std::string position = std::to_string(activityInd + 1) + " of " + std::to_string(_numActivities);
    if (_activityNum)
        _activityNum->SetText(position);
    // The window's title names where the learner is, for the desktop's window list and for the
    // screen readers that read window titles.
    if (ui::UISystem* system = ui::UISystem::Find()) {
        // The module name is read back from its label; without that label, or with an empty name,
        // the title leaves out the module and its separator.
        const std::string module = _moduleTitle ? _moduleTitle->GetText() : std::string();
        system->Renderer().SetTitle(activityName + " (" + position + ")" +
                                    (module.empty() ? "" : " \xE2\x80\x94 " + module) +
                                    " \xE2\x80\x94 cueplay");
    }
}

}  // namespace cueplay::playback
