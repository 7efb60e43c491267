/*
 * Switches between single video surfaces and the row of choice buttons by activating and
 * deactivating their objects. The single surfaces go through ShowPlayer, which turns the previous
 * one off, records the new one and fits the picture window to it. A null _currentPlayer stands for
 * the choice layout, and the next switch relies on that to know what to hide.
 */
#include "video/InteractiveVideoManager.h"

#include <string>

#include "platform/engine/Log.h"

namespace cueplay::video {

namespace {
void SetActive(engine::Object* object, bool active) {
    if (object)
        object->SetActive(active);
}
}  // namespace

void InteractiveVideoManager::SetElements(const Elements& e) {
    _fullscreenPlayer = e.fullscreenPlayer;
    _fullscreenInteractivePlayer = e.fullscreenInteractivePlayer;
    _croppedPlayer = e.croppedPlayer;
    _pictureWindow = e.pictureWindow;
    _videoChoicePlayers.clear();
    for (VideoButtonControl* b : e.videoChoicePlayers)
        _videoChoicePlayers.emplace_back(b);
}

void InteractiveVideoManager::OnFirstFrame() {
    StartRoutine(StartupRoutine());
}

engine::Routine InteractiveVideoManager::StartupRoutine() {
    auto playersReady = [this] {
        // Empty handles are skipped and an empty list counts as ready, so a screen without choice
        // buttons does not wait.
        for (const auto& b : _videoChoicePlayers)
            if (b && !b->IsPlayerInitialized())
                return false;
        return true;
    };
    while (!playersReady())
        co_await engine::NextFrame{};
    SetActive(_fullscreenPlayer.Get(), false);
    SetActive(_croppedPlayer.Get(), false);
    SetChoicesActive(0);
    // Set beforehand so that ShowPlayer treats this surface as the current one; it goes off and on
    // again and stays active.
    _currentPlayer = _fullscreenInteractivePlayer;
    ShowPlayer(_fullscreenInteractivePlayer.Get());
}

void InteractiveVideoManager::SetChoicesActive(int count) {
    // With four buttons and a count of 2, indices 0 and 1 are shown, 2 and 3 hidden. Zero hides
    // the whole row, and a count above the row's length shows all of it.
    for (size_t i = 0; i < _videoChoicePlayers.size(); ++i)
        if (VideoButtonControl* b = _videoChoicePlayers[i].Get())
            b->GetObject()->SetActive(static_cast<int>(i) < count);
}

void InteractiveVideoManager::ShowPlayer(engine::Object* player) {
    // The old layout goes off before the new one comes on, so showing the current surface again
    // leaves it active.
    if (!_currentPlayer)
        SetChoicesActive(0);
    else
        _currentPlayer->SetActive(false);
    SetActive(player, true);
    _currentPlayer = player;
    FitPictureWindow(player);
}

void InteractiveVideoManager::FitPictureWindow(const engine::Object* player) {
    engine::Object* window = _pictureWindow.Get();
    if (!window)
        return;
    auto& rect = window->Rect();
    if (!player) {
        rect.Stretch();
        return;
    }
    const auto& shown = player->Rect();
    rect.SetAnchors(shown.AnchorMin(), shown.AnchorMax());
    rect.SetPivot(shown.Pivot());
    rect.SetAnchoredPosition(shown.AnchoredPosition());
    rect.SetSizeDelta(shown.SizeDelta());
}

void InteractiveVideoManager::ShowFullscreenPlayer() {
    engine::Log::Info("Showing fullscreen player");
    ShowPlayer(_fullscreenPlayer.Get());
}

void InteractiveVideoManager::ShowFullscreenInteractivePlayer() {
    engine::Log::Info("Showing fullscreen interactive player");
    ShowPlayer(_fullscreenInteractivePlayer.Get());
}

void InteractiveVideoManager::ShowCroppedPlayer() {
    engine::Log::Info("Showing cropped players");
    ShowPlayer(_croppedPlayer.Get());
}

void InteractiveVideoManager::ShowVideoChoicePlayers(int numPlayers) {
    engine::Log::Info("Showing players: " + std::to_string(numPlayers));
    // Must come before the buttons are activated: when choices are already showing, ShowPlayer
    // hides the whole row. Going from 2 to 3 choices hides every button, then shows the first
    // three.
    ShowPlayer(nullptr);
    SetChoicesActive(numPlayers);
}

}  // namespace cueplay::video
