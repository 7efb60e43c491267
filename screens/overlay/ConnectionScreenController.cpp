/*
 * Switches one overlay between a loading form and an error form, and holds the cancel and retry
 * callbacks until CancelLoading or OnRetryClick runs them. An operation shows a form with
 * EnableLoading or EnableError, may report a percentage through SetProgress, and ends with
 * HideScreen. The labels' designed texts are captured once, before an operation's text first
 * replaces them, and are put back when no other text applies.
 */
#include "screens/overlay/ConnectionScreenController.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace cueplay::screens {

void ConnectionScreenController::SetElements(const Elements& e) {
    _screenParent = e.screenParent;
    _loadingUI = e.loadingUI;
    _errorUI = e.errorUI;
    _retryButton = e.retryButton;
    _cancelButton = e.cancelButton;
    _label = e.label;
    _errorLabel = e.errorLabel;
    _progressLabel = e.progressLabel;
}

// An empty handle is skipped, so callers need not test for parts the layout left out.
void ConnectionScreenController::SetActive(const engine::Handle<engine::Object>& object, bool active) {
    if (object)
        object->SetActive(active);
}

void ConnectionScreenController::OnFirstFrame() {
    // An operation may have put its own text up before this first frame; the designed text is
    // what the label held before that.
    if (!_defaultsCaptured) {
        if (_label)
            _defaultLabel = _label->GetText();
        if (_errorLabel)
            _defaultErrorLabel = _errorLabel->GetText();
        _defaultsCaptured = true;
    }
    // An operation shown before this first frame has said whether it reports a percentage; the
    // initial 0% must not make one appear.
    if (_operationShown && _progressLabel) {
        // Written directly, because SetProgress would also activate the label that EnableLoading
        // hid.
        _progressLabel->SetText("0%");
        return;
    }
    SetProgress(0);
}

void ConnectionScreenController::EnableLoading(Action cancelAction) {
    _operationShown = true;
    SetActive(_screenParent, true);
    SetActive(_loadingUI, true);
    SetActive(_errorUI, false);
    _cancelAction = std::move(cancelAction);
    SetActive(_cancelButton, static_cast<bool>(_cancelAction));
    // Stays hidden until SetProgress turns it on, so an operation that reports no percentage shows
    // none.
    if (_progressLabel)
        _progressLabel->GetObject()->SetActive(false);
}

void ConnectionScreenController::EnableLoading(const std::string& label, Action cancelAction) {
    if (_label) {
        // One flag covers both labels, so both texts are captured together, before the line below
        // overwrites the first.
        if (!_defaultsCaptured) {
            _defaultLabel = _label->GetText();
            if (_errorLabel)
                _defaultErrorLabel = _errorLabel->GetText();
            _defaultsCaptured = true;
        }
        _label->SetText(label);
    }
    EnableLoading(std::move(cancelAction));
}

void ConnectionScreenController::EnableError(Action retryAction, std::optional<std::string> label) {
    if (!_defaultsCaptured && _errorLabel) {
        _defaultErrorLabel = _errorLabel->GetText();
        if (_label)
            _defaultLabel = _label->GetText();
        _defaultsCaptured = true;
    }
    _operationShown = true;
    SetActive(_screenParent, true);
    SetActive(_loadingUI, false);
    SetActive(_errorUI, true);
    SetActive(_retryButton, static_cast<bool>(retryAction));
    // Written on every call, so the reason given for an earlier error does not linger when this
    // one has none.
    if (_errorLabel)
        _errorLabel->SetText(label ? *label : _defaultErrorLabel);
    _retryAction = std::move(retryAction);
}

void ConnectionScreenController::SetProgress(float progress) {
    if (!_progressLabel)
        return;
    engine::Object* object = _progressLabel->GetObject();
    if (!object->IsActiveSelf())
        object->SetActive(true);
    // Takes a fraction and truncates: 0.256 gives 25.6 and shows "25%". Values outside 0 to 1 are
    // not clamped.
    float percent = progress * 100.0f;
    _progressLabel->SetText(std::to_string(static_cast<int>(percent)) + "%");
}

// The stored actions survive hiding; CancelLoading reads its action after this call.
void ConnectionScreenController::HideScreen() {
    SetActive(_screenParent, false);
    if (_label && _defaultsCaptured)
        _label->SetText(_defaultLabel);
}

void ConnectionScreenController::CancelLoading() {
    HideScreen();
    // The action may start another operation that replaces the stored one.
    Action action = _cancelAction;
    if (action)
        action();
}

void ConnectionScreenController::OnRetryClick() {
    // The loading form goes up before the action runs, so whatever form the retry itself shows is
    // the one that stays.
    Action retry = _retryAction;
    EnableLoading(nullptr);
    if (retry)
        retry();
}

bool ConnectionScreenController::IsShown() const {
    return _screenParent && _screenParent->IsActiveSelf();
}

// Hiding the overlay leaves this form's own active flag set, so the parent has to be tested too.
bool ConnectionScreenController::IsLoadingShown() const {
    return IsShown() && _loadingUI && _loadingUI->IsActiveSelf();
}

bool ConnectionScreenController::IsErrorShown() const {
    return IsShown() && _errorUI && _errorUI->IsActiveSelf();
}

}  // namespace cueplay::screens
