/*
 * Converts between screen pixels, lesson XML and UI coordinates. The screen's aspect decides which
 * axis has borders; the border width then feeds the screen-to-XML conversion, on which the
 * screen-to-UI one is built.
 */
#include "widgets/CoordsUtils.h"

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

namespace cueplay::widgets {
namespace {

engine::ScreenInfo CurrentScreen() {
    engine::World* world = engine::World::Current();
    return world ? world->Screen() : engine::ScreenInfo{};
}

}  // namespace

bool CoordsUtils::IsScreenAspectBigger() {
    auto screen = CurrentScreen();
    // The single-precision value just below 854/520, so an exact 854:520 screen is not "wider".
    return static_cast<float>(screen.width) / static_cast<float>(screen.height) > 1.6423076f;
}

// Width of one border. Multiplying before dividing keeps precision: 1920 x 1080 gives a game width
// of 1773 and side borders of 73.
int CoordsUtils::NumBorderPixels() {
    auto screen = CurrentScreen();
    if (IsScreenAspectBigger()) {
        int gameWidth = screen.height * GAME_WIDTH / GAME_HEIGHT;
        return (screen.width - gameWidth) / 2;
    }
    int gameHeight = screen.width * GAME_HEIGHT / GAME_WIDTH;
    return (screen.height - gameHeight) / 2;
}

// Screen y runs upwards, so it is flipped. The casts drop fractions, and a point in the top bar
// can give a negative y.
engine::Vec2Int CoordsUtils::ScreenToXMLCoords(engine::Vec2 screenCoords) {
    auto screen = CurrentScreen();
    float w = static_cast<float>(screen.width);
    float h = static_cast<float>(screen.height);
    float b = static_cast<float>(NumBorderPixels());
    float x;
    float y;
    if (IsScreenAspectBigger()) {
        x = 854.0f / (w - 2.0f * b) * (screenCoords.x - b);
        y = (h - screenCoords.y) * (520.0f / h) - 40.0f;
    } else {
        x = 854.0f / w * screenCoords.x;
        y = (h - screenCoords.y - b) * (520.0f / (h - 2.0f * b)) - 40.0f;
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

// On an 854 x 520 screen, pixel (100, 400) is XML (100, 80) and comes back as UI (100, 400).
engine::Vec2Int CoordsUtils::ScreenToUICoords(engine::Vec2 screenCoords) {
    engine::Vec2Int xml = ScreenToXMLCoords(screenCoords);
    return {xml.x, GAME_HEIGHT - (xml.y + TOP_BAR_HEIGHT)};
}

engine::Vec2 CoordsUtils::XMLToUICoords(engine::Vec2 xmlCoords) {
    return {xmlCoords.x, static_cast<float>(CONTENT_HEIGHT) - xmlCoords.y};
}

// Accepts the full game width, not CONTENT_WIDTH; the far edges 854 and 480 are already outside.
bool CoordsUtils::AreXMLCoordsOnScreen(engine::Vec2 xmlCoords) {
    if (xmlCoords.x < 0 || xmlCoords.y < 0)
        return false;
    return xmlCoords.x < GAME_WIDTH && xmlCoords.y < CONTENT_HEIGHT;
}

bool CoordsUtils::RectContainsScreenPos(const engine::Object& rect, engine::Vec2 screenPos) {
    return ui::Canvas::RectangleContainsScreenPoint(rect, screenPos);
}

engine::Vec2 CoordsUtils::GetUICornerPos(engine::Vec2 uiPos, float w, float h) {
    return {uiPos.x - w * 0.5f, uiPos.y - h * 0.5f};
}

}  // namespace cueplay::widgets
