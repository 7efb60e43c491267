/*
 * Works out and carries out right and wrong answers to drag-and-drop steps by moving the pointer
 * over the real screen. A Prepare call comes first: it checks that the answer can be given and
 * stores the drops or the count, which the matching Give call then plays. Which of `_place` and
 * `_collect` is set decides the path: placing drops single items on coloured areas, collecting
 * fills one zone and presses Submit. Both end in Carry, which turns a resting point in lesson
 * coordinates into a pointer drag. After a carry, the activity's own lists tell whether a right
 * drop or a collected item was taken.
 */
#include "app/DragAnswerer.h"

#include <algorithm>
#include <cmath>

#include "activities/DaDActivity.h"
#include "activities/MultiChoiceDaD.h"
#include "app/RegionPoints.h"
#include "app/ScreenObjects.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "widgets/ActivityButton.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::app {

namespace {

using widgets::CoordsUtils;

// The colour PrepareWrong looks for when it wants a spot beside every place.
constexpr const char* NO_REGION = "0x000000";

// For messages only: fractions are cut off, so (12.9, 3.2) reads "(12, 3)".
std::string Point(engine::Vec2 p) {
    return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}

}  // namespace

// The constructor chosen sets exactly one of `_place` and `_collect`; the other stays null, and
// the methods branch on that.
DragAnswerer::DragAnswerer(const Context& context, activities::DaDActivity& activity)
    : Answerer(context), _activity(activity), _place(&activity) {}

DragAnswerer::DragAnswerer(const Context& context, activities::MultiChoiceDaD& activity)
    : Answerer(context), _activity(activity), _collect(&activity) {}

// Gives null for an index outside the list and for an empty slot, so callers can pass an index
// from the schema without checking it against the items built.
engine::Object* DragAnswerer::ItemObject(int i) const {
    const auto& items = _place ? _place->Items() : _collect->Items();
    if (i < 0 || static_cast<size_t>(i) >= items.size() || !items[static_cast<size_t>(i)])
        return nullptr;
    return items[static_cast<size_t>(i)]->GetObject();
}

std::optional<engine::Vec2> DragAnswerer::StartOf(int i) const {
    engine::Object* item = ItemObject(i);
    if (!item)
        return std::nullopt;
    engine::Vec2Int xml = CoordsUtils::ScreenToXMLCoords(ScreenObjects::Middle(*item));
    return engine::Vec2{static_cast<float>(xml.x), static_cast<float>(xml.y)};
}

// StartOf gives whole units, so the extra unit keeps a drop that is only just long enough from
// falling short through rounding. An item that is not there is never far enough.
bool DragAnswerer::FarEnough(int i, engine::Vec2 xml) const {
    std::optional<engine::Vec2> start = StartOf(i);
    return start &&
           std::hypot(xml.x - start->x, xml.y - start->y) >= activities::DaDActivity::MIN_DRAG_DISTANCE + 1;
}

engine::Routine DragAnswerer::Carry(int i, engine::Vec2 xml) {
    // Held by handle because the item may be destroyed while this routine waits for a later frame;
    // the handle then tests false and the wait ends.
    engine::Handle<engine::Object> item(ItemObject(i));
    // An item may be covered or still moving at first, so the press point is looked for again each
    // frame until the patience runs out.
    const double until = engine::Time::UnscaledTime() + PRESS_PATIENCE;
    std::optional<engine::Vec2> start;
    while (item && !(start = ScreenObjects::PressPoint(*item)) && engine::Time::UnscaledTime() < until)
        co_await engine::NextFrame{};
    if (!item || !start) {
        NoteTrouble(_source.Line, "item " + std::to_string(i) + " cannot be picked up where it is drawn");
        co_return;
    }
    std::optional<engine::Vec2> end;
    const bool byPointer = _place && _place->GetSchema().UsesTextOptions();
    if (byPointer) {
        end = ScreenObjects::ScreenOfXML(_world, xml);
    } else {
        // The item keeps the offset at which it was grabbed: move the pointer by what takes the
        // item's middle (its judged point) from where it is to `xml`.
        engine::Vec2Int grabbed = CoordsUtils::ScreenToUICoords(*start);
        // Say the item's middle is at (100, 200), it was grabbed at (110, 205) and must come to
        // rest at (300, 400): the pointer has to go to (310, 405), keeping the grab offset of (10,
        // 5).
        engine::Vec2 now = item->Rect().AnchoredPosition();
        engine::Vec2 to = CoordsUtils::XMLToUICoords(xml);
        engine::Vec2 pointerUI{static_cast<float>(grabbed.x) + to.x - now.x,
                               static_cast<float>(grabbed.y) + to.y - now.y};
        // UI heights count from the bottom and lesson heights from the top, hence the subtraction.
        // Rounding down and adding a half aims at the middle of a unit, so 310.25 becomes 310.5
        // and a small error in the conversion to the screen does not slip into the next unit.
        engine::Vec2 pointerXML{
            std::floor(pointerUI.x) + 0.5f,
            std::floor(static_cast<float>(CoordsUtils::CONTENT_HEIGHT) - pointerUI.y) + 0.5f};
        end = ScreenObjects::ScreenOfXML(_world, pointerXML);
    }
    // No drag is made when the point has no place on the screen. GiveRight and Collect notice it,
    // as their lists do not grow.
    if (!end)
        co_return;
    co_await _hand.Drag(*start, *end);
}

// Item n belongs to area n, so the two lists are walked together up to the end of the shorter one.
// The first item that cannot be placed ends the check with its reason in `why`, and `_right` is
// then incomplete and must not be played.
bool DragAnswerer::PreparePlacing(Finding& why) {
    const auto& schema = _place->GetSchema();
    const auto& areas = schema.ColorMap.Areas;
    _right.clear();
    _rightText.clear();
    if (schema.HitAreas.empty()) {
        why = At(schema.ColorMap.SourceLine, "the step has no items to drag");
        return false;
    }
    const bool text = schema.UsesTextOptions();
    for (size_t n = 0; n < schema.HitAreas.size() && n < areas.size(); ++n) {
        const auto& item = schema.HitAreas[n];
        const auto& area = areas[n];
        // A blank colour marks an item without a place; it is left where it lies.
        if (XMLSchema::XMLUtils::IsBlank(area.Color))
            continue;
        const int i = static_cast<int>(n);
        const engine::Vec2 target{item.TargetX, item.TargetY};
        // The far edges are outside: with a width of W, x may be 0 up to but not including W.
        if (target.x < 0 || target.y < 0 || target.x >= CoordsUtils::CONTENT_WIDTH ||
            target.y >= CoordsUtils::CONTENT_HEIGHT) {
            why = At(item.SourceLine, "item " + std::to_string(i) + "'s target " + Point(target) +
                                          " lies outside the content area: a placed item goes where the "
                                          "learner cannot see it");
            return false;
        }
        engine::Object* object = ItemObject(i);
        if (!object) {
            why = At(item.SourceLine, "item " + std::to_string(i) + " is not on the screen");
            return false;
        }
        // A corner-placed picture's target is its top-left corner; it is judged at its middle.
        engine::Vec2 near = target;
        // A picture of 40 by 20 with its corner at (100, 50) is looked for near (120, 60).
        if (!text && !item.CenterImage)
            near = target + object->Rect().ResolvedSize() * 0.5f;
        RegionPoints::Result at = RegionPoints::Find(_activity, _world, area.Color, near);
        if (!at.XML) {
            why = At(area.SourceLine, "item " + std::to_string(i) + "'s place (" + area.Color +
                                          ") cannot be reached: " + at.WhyNone());
            return false;
        }
        if (!FarEnough(i, *at.XML)) {
            why = At(item.SourceLine,
                     "item " + std::to_string(i) + "'s place " + Point(*at.XML) + " lies within " +
                         std::to_string(static_cast<int>(activities::DaDActivity::MIN_DRAG_DISTANCE)) +
                         " units of where the item starts: a drop there counts as a tap");
            return false;
        }
        _right.push_back({i, *at.XML});
        _rightText +=
            (_rightText.empty() ? "" : ", ") + ("item " + std::to_string(i) + " to " + Point(*at.XML));
    }
    // This happens when there are more coloured areas than items: three coloured areas and two
    // items give two drops, and the third area stays empty.
    if (static_cast<int>(_right.size()) < _place->TotalCorrect()) {
        why = At(schema.ColorMap.SourceLine, "the colour map has " + std::to_string(_place->TotalCorrect()) +
                                                 " coloured areas to fill but only " +
                                                 std::to_string(_right.size()) +
                                                 " items can be placed on them: the step never completes");
        return false;
    }
    return true;
}

bool DragAnswerer::PrepareCollecting(Finding& why) {
    const auto& schema = _collect->GetSchema();
    const auto& areas = schema.ColorMap.Areas;
    _rightText.clear();
    if (areas.empty()) {
        why = At(schema.ColorMap.SourceLine, "the colour map has no <Area>: there is no zone to collect in");
        return false;
    }
    // Only the first area counts as the zone. Needing none of the items is allowed, as is needing
    // all of them.
    const int needed = areas.front().NumCorrect;
    const int items = static_cast<int>(schema.HitAreas.size());
    if (needed < 0 || needed > items) {
        why = At(areas.front().SourceLine, "NumCorrect " + std::to_string(needed) +
                                               " cannot be collected from the " + std::to_string(items) +
                                               " items of the step");
        return false;
    }
    // With nothing to collect the zone is never dropped on, so it need not be reachable; GiveRight
    // then only submits.
    RegionPoints::Result zone = RegionPoints::Find(_activity, _world, areas.front().Color);
    if (needed > 0 && !zone.XML) {
        why = At(areas.front().SourceLine,
                 "the collection zone (" + areas.front().Color + ") cannot be reached: " + zone.WhyNone());
        return false;
    }
    _rightText = std::to_string(needed) + " item" + (needed == 1 ? "" : "s") + " into the zone, then Submit";
    return true;
}

bool DragAnswerer::PrepareRight(int, Finding& why) {
    return _place ? PreparePlacing(why) : PrepareCollecting(why);
}

bool DragAnswerer::PrepareWrong(int, std::string& none) {
    // Cleared first, so that a drop from an earlier call is not played when this one finds none.
    _wrong.reset();
    if (_collect) {
        const auto& schema = _collect->GetSchema();
        if (schema.ColorMap.Areas.empty()) {
            none = "there is no zone to collect in";
            return false;
        }
        const int needed = schema.ColorMap.Areas.front().NumCorrect;
        const int items = static_cast<int>(schema.HitAreas.size());
        // One too few where possible: 3 needed gives 2. With 0 needed there is nothing to leave
        // out, so 1 is collected instead.
        _wrongCount = needed >= 1 ? needed - 1 : needed + 1;
        // Reached when a step needs 0 and has no items: the wrong count of 1 cannot be made.
        if (_wrongCount > items) {
            none = "every count of items the step has is right";
            return false;
        }
        _wrongText = std::to_string(_wrongCount) + " item" + (_wrongCount == 1 ? "" : "s") +
                     " into the zone, then Submit";
        return true;
    }
    const auto& schema = _place->GetSchema();
    const auto& areas = schema.ColorMap.Areas;
    int i = -1;
    // The first item that has a place and is on the screen is the one used for the wrong drop.
    for (size_t n = 0; n < schema.HitAreas.size() && n < areas.size(); ++n) {
        if (!XMLSchema::XMLUtils::IsBlank(areas[n].Color) && ItemObject(static_cast<int>(n))) {
            i = static_cast<int>(n);
            break;
        }
    }
    if (i < 0) {
        none = "no item has a place to be wrong about";
        return false;
    }
    const std::string& own = areas[static_cast<size_t>(i)].Color;
    // CompletedInds is searched for a target's index here, not for that of the item being carried.
    auto filled = [&](int t) {
        const auto& done = _place->CompletedInds();
        return std::find(done.begin(), done.end(), t) != done.end();
    };
    for (size_t k = 0; k < areas.size() && k < schema.HitAreas.size(); ++k) {
        const std::string& color = areas[k].Color;
        // Areas sharing the item's own colour are passed over, even at another index, because a
        // drop there would not be a wrong one.
        if (XMLSchema::XMLUtils::IsBlank(color) ||
            activities::InteractiveActivity::CompareHexColors(color, own))
            continue;
        RegionPoints::Result at = RegionPoints::Find(
            _activity, _world, color, engine::Vec2{schema.HitAreas[k].TargetX, schema.HitAreas[k].TargetY});
        // A place that is hidden or too near the item's start is no use, but the next colour may
        // still do.
        if (!at.XML || !FarEnough(i, *at.XML))
            continue;
        // With cancelling on, a drop whose nearest place of that colour is filled costs nothing.
        int t = _place->FindClosestTarget(i, CoordsUtils::XMLToUICoords(*at.XML), *at.XML, color);
        if (schema.dragCancelEnabled && t >= 0 && filled(t))
            continue;
        _wrong = Drop{i, *at.XML};
        _wrongText = "item " + std::to_string(i) + " onto " + color + " at " + Point(*at.XML);
        return true;
    }
    // Last resort: a spot on no place at all. It is tried only with cancelling off, since
    // otherwise such a drop is taken back and does not count as wrong.
    if (!schema.dragCancelEnabled) {
        RegionPoints::Result at = RegionPoints::Find(_activity, _world, NO_REGION);
        if (at.XML && FarEnough(i, *at.XML)) {
            _wrong = Drop{i, *at.XML};
            _wrongText = "item " + std::to_string(i) + " beside every place, at " + Point(*at.XML);
            return true;
        }
    }
    none = schema.dragCancelEnabled ? "every other drop of an item is cancelled (dragCancelEnabled)"
                                    : "there is no other place to drop an item on";
    return false;
}

engine::Routine DragAnswerer::Collect(int count) {
    const auto& areas = _collect->GetSchema().ColorMap.Areas;
    const int items = static_cast<int>(_collect->GetSchema().HitAreas.size());
    // The limit is read from the activity's own selection, so a carry that fails does not count
    // and a later item takes its place: with 2 wanted and item 0 failing, items 1 and 2 are
    // carried. Items already selected count too and are skipped.
    for (int i = 0; i < items && static_cast<int>(_collect->SelectedInds().size()) < count; ++i) {
        const auto& selected = _collect->SelectedInds();
        if (std::find(selected.begin(), selected.end(), i) != selected.end())
            continue;
        // Found again for every item: the ones collected so far lie over the zone.
        RegionPoints::Result zone = RegionPoints::Find(_activity, _world, areas.front().Color);
        if (!zone.XML) {
            NoteTrouble(areas.front().SourceLine, "the collection zone cannot be reached: " + zone.WhyNone());
            co_return;
        }
        // The size is copied before the carry, because `selected` refers to the activity's own
        // list, which the carry is meant to change.
        size_t before = selected.size();
        co_await Carry(i, *zone.XML);
        if (_collect->SelectedInds().size() <= before)
            NoteTrouble(areas.front().SourceLine, "item " + std::to_string(i) + " carried to " +
                                                      Point(*zone.XML) + " was not collected");
    }
    // Submit is pressed even when nothing was carried, which is the whole answer when the count is
    // 0.
    co_await ClickSubmit();
}

engine::Routine DragAnswerer::GiveRight(int) {
    if (_collect) {
        co_await Collect(_collect->GetSchema().ColorMap.Areas.front().NumCorrect);
        co_return;
    }
    // A copy, because the routine pauses between frames and PrepareRight clears `_right`; the loop
    // would otherwise run over a list that changes under it.
    std::vector<Drop> drops = _right;
    for (const Drop& drop : drops) {
        size_t before = _place->CompletedInds().size();
        co_await Carry(drop.Item, drop.XML);
        // The drop that completes the step is not held to the growing list, so a finished activity
        // is not reported as a failed placement.
        if (_place->CompletedInds().size() <= before && !_place->IsCompleted())
            NoteTrouble(
                _place->GetSchema().HitAreas[static_cast<size_t>(drop.Item)].SourceLine,
                "item " + std::to_string(drop.Item) + " carried to " + Point(drop.XML) + " was not placed");
    }
}

engine::Routine DragAnswerer::GiveWrong(int) {
    if (_collect) {
        co_await Collect(_wrongCount);
        co_return;
    }
    // Without a prepared drop nothing is moved.
    if (_wrong)
        co_await Carry(_wrong->Item, _wrong->XML);
}

VerifyReport::Reveal DragAnswerer::CheckReveal(int, std::string& note) const {
    note = "a drag-and-drop step shows no answer when it is failed";
    return VerifyReport::Reveal::NotApplicable;
}

}  // namespace cueplay::app
