#pragma once

#include <array>

#include "platform/engine/Math.h"

namespace cueplay::engine {

class Object;

// The rectangle of a screen object relative to its parent's rectangle. Anchors are fractions of the
// parent's rectangle; the pivot is a fraction of this rectangle; the anchored position places the
// pivot relative to the anchor reference point; sizeDelta is the size beyond the anchors' span.
// Offsets are the distances of this rectangle's corners from the anchor corners, and setting them
// moves sizeDelta and anchoredPosition accordingly. All values are in canvas units, y up.
class RectTransform {
  public:
    explicit RectTransform(Object* owner) : _owner(owner) {}

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    float Rotation() const { return _rotation; }  // degrees, counter-clockwise about the pivot
    Vec2 Scale() const { return _scale; }

    void SetAnchorMin(Vec2 v) { _anchorMin = v; }
    void SetAnchorMax(Vec2 v) { _anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    void SetPivot(Vec2 v) { _pivot = v; }
    void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }
    void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
    void SetRotation(float degrees) { _rotation = degrees; }
    void SetScale(Vec2 v) { _scale = v; }

    Vec2 OffsetMin() const { return _anchoredPosition - Vec2::Scale(_sizeDelta, _pivot); }
    Vec2 OffsetMax() const { return _anchoredPosition + Vec2::Scale(_sizeDelta, Vec2{1, 1} - _pivot); }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    // Anchors both corners to the parent's corners with zero offsets: fill the parent.
    void Stretch();
    // Fixed-size rectangle anchored at one point of the parent (anchor = pivot = `at`).
    void Place(Vec2 at, Vec2 anchoredPosition, Vec2 size);

    // Size along each axis given the parent's size (what layout and drawing use).
    Vec2 SizeIn(Vec2 parentSize) const;
    // This rectangle in the parent's local space (origin at the parent rectangle's bottom-left).
    Rect RectIn(Vec2 parentSize) const;

    // This object's rectangle in its own local space (pivot at the origin), as layout sees it.
    Rect LocalRect() const;
    // The size this rectangle has now, resolved against its parents.
    Vec2 ResolvedSize() const;
    // Corners in root (canvas) space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> WorldCorners() const;
    // Whether a root-space point lies inside this rectangle, rotation and scale included.
    bool ContainsWorldPoint(Vec2 p) const;
    // Maps a point from root space to this rectangle's local space (pivot at the origin).
    Vec2 WorldToLocal(Vec2 p) const;
    // Maps a local point (pivot at the origin) into root space.
    Vec2 LocalToWorld(Vec2 p) const;

  private:
    Object* _owner;
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _sizeDelta{100, 100};
    float _rotation = 0.0f;
    Vec2 _scale{1, 1};

    friend class Object;
    friend class World;
};

}  // namespace cueplay::engine
