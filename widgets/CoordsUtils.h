#pragma once

#include "platform/engine/Math.h"

namespace cueplay::engine {
class Object;
}

namespace cueplay::widgets {

// The one reference frame of every lesson position: an 854 x 520 game area shown centred with
// equal borders on the long axis, a 40-unit top bar, and below it the 854 x 480 band in which
// lesson XML coordinates run (origin top-left, y down). UI coordinates are anchored positions from
// the game area's bottom-left corner (y up). The screen size is read on every call.
class CoordsUtils {
  public:
    static constexpr int GAME_WIDTH = 854;
    static constexpr int GAME_HEIGHT = 520;
    static constexpr int TOP_BAR_HEIGHT = 40;
    static constexpr int CONTENT_WIDTH = 606;
    static constexpr int CONTENT_HEIGHT = 480;

    static engine::Vec2Int ScreenToXMLCoords(engine::Vec2 screenCoords);
    static engine::Vec2Int ScreenToUICoords(engine::Vec2 screenCoords);
    static engine::Vec2 XMLToUICoords(engine::Vec2 xmlCoords);
    static bool AreXMLCoordsOnScreen(engine::Vec2 xmlCoords);
    static bool RectContainsScreenPos(const engine::Object& rect, engine::Vec2 screenPos);
    static engine::Vec2 GetUICornerPos(engine::Vec2 uiPos, float w, float h);

  private:
    static bool IsScreenAspectBigger();
    static int NumBorderPixels();
};

}  // namespace cueplay::widgets
