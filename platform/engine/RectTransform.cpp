/*
 * Computes rectangles from anchors, pivot, position and size, and maps points between an object's
 * local space and root space. Nothing is cached: sizes are resolved up the parent chain on each
 * query, so a change to an ancestor shows at once. The mapping in one direction scales, rotates
 * and translates at each level from the object up to the root; the other undoes those steps from
 * the root down, and hit testing relies on it.
 */
#include "platform/engine/RectTransform.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Object.h"

namespace cueplay::engine {
namespace {

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1), up to rounding. Zero
// returns early and keeps the input exact.
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f)
        return v;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r);
    float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Without a parent the size is zero, so anchors add nothing and a root's size is just its
// sizeDelta.
Vec2 ParentSize(const Object* owner) {
    const Object* parent = owner ? owner->Parent() : nullptr;
    return parent ? parent->Rect().ResolvedSize() : Vec2{0, 0};
}

}  // namespace

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, position 0 and size
// 100, OffsetMin is -50; setting -30 gives size 80 and position 10, so OffsetMax stays 50.
void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 offset = value - OffsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Vec2::Scale(offset, Vec2{1, 1} - _pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - OffsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Vec2::Scale(offset, _pivot);
}

// Pivot, rotation and scale keep their values.
void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    _anchoredPosition = {0, 0};
}

// With `at` (1, 1), position (-10, -10) and size 50 x 20 in a 200 x 100 parent, the top-right
// corner lands at (190, 90).
void RectTransform::Place(Vec2 at, Vec2 anchoredPosition, Vec2 size) {
    _anchorMin = _anchorMax = _pivot = at;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = size;
}

Vec2 RectTransform::SizeIn(Vec2 parentSize) const {
    return Vec2::Scale(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
}

Rect RectTransform::RectIn(Vec2 parentSize) const {
    Vec2 size = SizeIn(parentSize);
    Vec2 anchorLo = Vec2::Scale(_anchorMin, parentSize);
    Vec2 anchorHi = Vec2::Scale(_anchorMax, parentSize);
    // The reference lies at the pivot's fraction of the anchor span: anchors 0.25 and 0.75 in a
    // width of 200 span 50 to 150, so pivot 0.5 gives 100.
    Vec2 reference = anchorLo + Vec2::Scale(anchorHi - anchorLo, _pivot);
    Vec2 pivotPos = reference + _anchoredPosition;
    Vec2 min = pivotPos - Vec2::Scale(size, _pivot);
    return {min.x, min.y, size.x, size.y};
}

Vec2 RectTransform::ResolvedSize() const {
    return SizeIn(ParentSize(_owner));
}

Rect RectTransform::LocalRect() const {
    Vec2 size = ResolvedSize();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::LocalToWorld(Vec2 p) const {
    // Walk up: local (pivot origin) -> parent local (parent bottom-left origin) -> parent pivot origin.
    const Object* node = _owner;
    Vec2 point = p;
    while (node) {
        const RectTransform& rt = node->Rect();
        const Object* parent = node->Parent();
        Vec2 parentSize = parent ? parent->Rect().ResolvedSize() : Vec2{0, 0};
        Rect r = rt.RectIn(parentSize);
        Vec2 pivotInParent = r.Min() + Vec2::Scale(r.Size(), rt._pivot);
        // Scale comes before rotation, so it acts along the object's own axes; WorldToLocal has to
        // undo them in reverse.
        point = pivotInParent + Rotate(Vec2::Scale(point, rt._scale), rt._rotation);
        if (!parent)
            break;
        // Parent's local origin is its pivot; RectIn gave coordinates from its bottom-left corner.
        Vec2 parentPivotOffset = Vec2::Scale(parentSize, parent->Rect()._pivot);
        point -= parentPivotOffset;
        node = parent;
    }
    return point;
}

Vec2 RectTransform::WorldToLocal(Vec2 p) const {
    // Build the chain root-first and undo each step.
    const Object* chain[64];
    int count = 0;
    for (const Object* node = _owner; node && count < 64; node = node->Parent())
        chain[count++] = node;
    Vec2 point = p;
    // The chain was filled from this object upwards, so counting down starts at the root.
    for (int i = count - 1; i >= 0; --i) {
        const Object* node = chain[i];
        const RectTransform& rt = node->Rect();
        const Object* parent = node->Parent();
        Vec2 parentSize = parent ? parent->Rect().ResolvedSize() : Vec2{0, 0};
        if (parent)
            point += Vec2::Scale(parentSize, parent->Rect()._pivot);
        Rect r = rt.RectIn(parentSize);
        Vec2 pivotInParent = r.Min() + Vec2::Scale(r.Size(), rt._pivot);
        Vec2 local = Rotate(point - pivotInParent, -rt._rotation);
        // A zero scale cannot be inverted, so that axis collapses to the pivot. ContainsWorldPoint
        // rejects such scales first, as the pivot would often count as a hit.
        point = {rt._scale.x != 0 ? local.x / rt._scale.x : 0.0f,
                 rt._scale.y != 0 ? local.y / rt._scale.y : 0.0f};
    }
    return point;
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    Rect r = LocalRect();
    return {LocalToWorld({r.x, r.y}), LocalToWorld({r.x, r.y + r.height}),
            LocalToWorld({r.x + r.width, r.y + r.height}), LocalToWorld({r.x + r.width, r.y})};
}

bool RectTransform::ContainsWorldPoint(Vec2 p) const {
    // Scaled to nothing on some axis (here or above), the rectangle covers no point at all.
    for (const Object* node = _owner; node; node = node->Parent()) {
        Vec2 scale = node->Rect()._scale;
        if (scale.x == 0 || scale.y == 0)
            return false;
    }
    Vec2 local = WorldToLocal(p);
    Rect r = LocalRect();
    // All four edges count as inside, unlike Rect::Contains, which leaves out the right and top
    // ones.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace cueplay::engine
