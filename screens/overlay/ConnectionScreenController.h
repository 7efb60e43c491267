#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace cueplay::screens {

// The loading and error overlay every long operation covers its screen with: a loading form (a
// text, an optional cancel button, an optional percentage) and an error form (a text and an
// optional retry button). Only one action of each kind is remembered.
class ConnectionScreenController : public engine::Component {
  public:
    using Action = std::function<void()>;

    // The overlay's parts as the screen layout made them; the optional ones may be null.
    struct Elements {
        engine::Object* screenParent = nullptr;
        engine::Object* loadingUI = nullptr;
        engine::Object* errorUI = nullptr;
        engine::Object* retryButton = nullptr;
        engine::Object* cancelButton = nullptr;
        ui::Text* label = nullptr;
        ui::Text* errorLabel = nullptr;
        ui::Text* progressLabel = nullptr;
    };
    void SetElements(const Elements& elements);

    void EnableLoading(Action cancelAction);
    void EnableLoading(const std::string& label, Action cancelAction);
    // A null label shows the error text as designed.
    void EnableError(Action retryAction, std::optional<std::string> label);
    void SetProgress(float progress);
    void HideScreen();
    void CancelLoading();
    void OnRetryClick();

    bool IsShown() const;
    bool IsLoadingShown() const;
    bool IsErrorShown() const;

  protected:
    void OnFirstFrame() override;

  private:
    static void SetActive(const engine::Handle<engine::Object>& object, bool active);

    engine::Handle<engine::Object> _screenParent;
    engine::Handle<engine::Object> _loadingUI;
    engine::Handle<engine::Object> _errorUI;
    engine::Handle<engine::Object> _retryButton;
    engine::Handle<engine::Object> _cancelButton;
    engine::Handle<ui::Text> _label;
    engine::Handle<ui::Text> _errorLabel;
    engine::Handle<ui::Text> _progressLabel;
    std::string _defaultLabel;
    std::string _defaultErrorLabel;
    bool _defaultsCaptured = false;
    bool _operationShown = false;
    Action _retryAction;
    Action _cancelAction;
};

}  // namespace cueplay::screens
