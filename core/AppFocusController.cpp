/*
 * Turns two sources of focus changes, the world's focus event and messages from the web page, into
 * one flag and the OnFocus and OnBlur events. Subscriptions made at creation are undone at
 * destruction.
 */
#include "core/AppFocusController.h"

#include "platform/engine/Log.h"
#include "platform/web/PageBridge.h"

namespace cueplay::core {

void AppFocusController::OnCreated() {
    _isFocused = true;
    // An instance that fails to claim the role subscribes to nothing, so it never raises events
    // from these sources.
    if (!ClaimInstance())
        return;
    _focusSubscription = GetWorld().OnApplicationFocus.Subscribe([this](bool focused) {
        if (focused)
            TabFocused();
        else
            TabBlurred();
    });
    // In the web build the page reports its tab being hidden or shown.
    if (web::PageBridge* page = web::PageBridge::Instance()) {
        // The callbacks capture this, so the ids are kept for OnDestroyed to unregister before the
        // object is gone.
        _pageReceivers.push_back(
            page->Register(PAGE_OBJECT_NAME, "TabBlurred", [this](const std::string&) { TabBlurred(); }));
        _pageReceivers.push_back(
            page->Register(PAGE_OBJECT_NAME, "TabFocused", [this](const std::string&) { TabFocused(); }));
    }
}

void AppFocusController::OnDestroyed() {
    if (_focusSubscription)
        GetWorld().OnApplicationFocus.Unsubscribe(_focusSubscription);
    if (web::PageBridge* page = web::PageBridge::Instance()) {
        for (int id : _pageReceivers)
            page->Unregister(id);
    }
}

void AppFocusController::TabFocused() {
    engine::Log::Info("Focused");
    // Set before the event is raised, so handlers already see the new value. Repeated reports are
    // not filtered and raise the event again.
    _isFocused = true;
    OnFocus.Invoke(*this);
}

void AppFocusController::TabBlurred() {
    engine::Log::Info("Blurred");
    _isFocused = false;
    OnBlur.Invoke(*this);
}

}  // namespace cueplay::core
