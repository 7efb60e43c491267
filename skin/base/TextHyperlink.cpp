/*
 * A click looks up the label on the same object at that moment, so its current text decides the
 * link, and a refused browser launch leaves only a warning in the log.
 */
#include "skin/base/TextHyperlink.h"

#include "platform/engine/BrowserLauncher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace cueplay::skin {

void TextHyperlink::OnPointerClick(const ui::PointerEventData&) {
    auto* label = GetObject()->GetComponent<ui::Text>();
    if (!label)
        return;
    std::string target = label->FirstLinkTarget();
    if (target.empty())
        return;
    if (!engine::BrowserLauncher::Open(target))
        engine::Log::Warning("Could not open the link in a browser");
}

}  // namespace cueplay::skin
