/*
 * Draws a sprite or texture as triangles in the graphic's tinted colour. Draw takes the picture
 * region from Source, may shrink the rectangle to the picture's aspect, and then builds one of
 * three meshes: a fan for a partial fill, a stretched grid from AddSliced, or a plain quad. The
 * size requests use Source too, so layout and drawing agree on the picture. With no picture the
 * mesh still goes to the renderer, with a null texture.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ui/DrawContext.h"

namespace cueplay::ui {
namespace {

// A point of the unit square on the ray from its centre at `degrees`.
engine::Vec2 SquareEdge(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r);
    float s = std::sin(r);
    // Dividing by the larger component stretches the direction until it meets the edge: 0 degrees
    // gives (1, 0.5) and 45 degrees gives (1, 1). The larger one is never zero, since sine and
    // cosine do not vanish together.
    float m = std::max(std::abs(c), std::abs(s));
    return {0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m};
}

// Angles in degrees run counterclockwise from the right, with y up.
float StartAngle(Image::Origin origin) {
    switch (origin) {
        case Image::Origin::Bottom:
            return -90.0f;
        case Image::Origin::Right:
            return 0.0f;
        case Image::Origin::Top:
            return 90.0f;
        case Image::Origin::Left:
            return 180.0f;
    }
    return -90.0f;
}

}  // namespace

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// A sprite with a texture wins over a plain texture. The region is in texture pixels and is left
// untouched when null is returned.
const render::Texture* Image::Source(engine::Rect& region) const {
    if (_sprite && _sprite->texture) {
        region = _sprite->rect;
        return _sprite->texture.get();
    }
    if (_texture) {
        region = {0, 0, static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height())};
        return _texture.get();
    }
    return nullptr;
}

float Image::PreferredWidth() const {
    engine::Rect region;
    return Source(region) ? region.width : 0.0f;
}

float Image::PreferredHeight() const {
    engine::Rect region;
    return Source(region) ? region.height : 0.0f;
}

void Image::SetNativeSize() {
    engine::Rect region;
    if (!Source(region))
        return;
    auto& rect = GetObject()->Rect();
    engine::Vec2 parent =
        GetObject()->Parent() ? GetObject()->Parent()->Rect().ResolvedSize() : engine::Vec2{};
    // The size delta is added to the span between the anchors, so that span is taken off. In a
    // parent 400 wide with anchors at 0.25 and 0.75 the span is 200, and a picture 300 wide needs
    // a delta of 100.
    engine::Vec2 span = engine::Vec2::Scale(rect.AnchorMax() - rect.AnchorMin(), parent);
    rect.SetSizeDelta(engine::Vec2{region.width, region.height} - span);
}

void Image::Draw(DrawContext& context) {
    engine::Color color = DrawColor();
    if (color.a <= 0.0f)
        return;
    if (_type == Type::Filled && _fillAmount <= 0.0f)
        return;
    engine::Rect region;
    const render::Texture* texture = Source(region);
    // The texture size divides the texture coordinates below, so an empty texture must stop here.
    if (texture && (texture->Width() <= 0 || texture->Height() <= 0))
        return;

    engine::Rect local = GetObject()->Rect().LocalRect();
    if (_preserveAspect && texture && region.width > 0 && region.height > 0 && local.width > 0 &&
        local.height > 0) {
        float aspect = region.width / region.height;
        // The longer side is cut and the result centred: a square picture in a 200 by 100
        // rectangle becomes 100 wide and moves in by 50.
        if (local.width / local.height > aspect) {
            float w = local.height * aspect;
            local.x += (local.width - w) * 0.5f;
            local.width = w;
        } else {
            float h = local.width / aspect;
            local.y += (local.height - h) * 0.5f;
            local.height = h;
        }
    }
    const engine::Object& object = *GetObject();
    float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    // (u, v) is a fraction of the drawn rectangle, v up; texture rows run top first.
    auto vertex = [&](engine::Vec2 f) {
        render::Vertex v;
        v.position =
            context.LocalToScreen(object, {local.x + f.x * local.width, local.y + f.y * local.height});
        v.uv = {(region.x + f.x * region.width) / tw, (region.y + (1.0f - f.y) * region.height) / th};
        v.color = color;
        return v;
    };

    std::vector<render::Vertex> vertices;
    std::vector<int> indices;
    if (_type == Type::Filled && _fillAmount < 1.0f) {
        // A fan from the centre through the points where the sweep crosses the rectangle's edge;
        // between corners the edge is straight, so corner points are all the fan needs.
        float start = StartAngle(_fillOrigin);
        float sweep = _fillAmount * 360.0f;
        float dir = _fillClockwise ? -1.0f : 1.0f;
        // From the top, clockwise, with an amount of 0.5, the sweep is 180 and the corners at
        // distances 45 and 135 fall inside it. The angles become 90, 45, -45, -90, which give
        // three triangles around the centre.
        std::vector<float> angles{start};
        for (int k = 0; k < 8; ++k) {
            float corner = 45.0f + 90.0f * static_cast<float>(k % 4);
            // Distance from the start along the sweep direction, in [0, 360).
            float d = std::fmod((corner - start) * dir + 720.0f, 360.0f);
            if (k < 4 && d > 0.0f && d < sweep)
                angles.push_back(start + dir * d);
        }
        // Corners were collected in a fixed order, not along the sweep; unsorted, the triangles of
        // the fan would overlap. The start angle stays first.
        std::sort(angles.begin() + 1, angles.end(),
                  [&](float a, float b) { return (a - start) * dir < (b - start) * dir; });
        angles.push_back(start + dir * sweep);
        vertices.push_back(vertex({0.5f, 0.5f}));
        for (float a : angles)
            vertices.push_back(vertex(SquareEdge(a)));
        // Vertex 0 is the centre, and each triangle joins it to two neighbouring edge points.
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
            indices.push_back(0);
            indices.push_back(i);
            indices.push_back(i + 1);
        }
    } else if (_type == Type::Sliced && _sprite && texture && !_sprite->border.IsZero()) {
        AddSliced(vertices, indices, local, region, {tw, th}, color, context);
    } else {
        // Bottom-left, top-left, top-right, bottom-right, split along the diagonal from vertex 0
        // to vertex 2. A completely filled image ends up here too.
        vertices = {vertex({0, 0}), vertex({0, 1}), vertex({1, 1}), vertex({1, 0})};
        indices = {0, 1, 2, 0, 2, 3};
    }
    context.Renderer().DrawTriangles(texture, vertices, indices);
}

// Appends a grid of 4 by 4 vertices forming nine cells. The corners keep their border size, the
// edges stretch along one axis and the middle stretches along both.
void Image::AddSliced(std::vector<render::Vertex>& vertices, std::vector<int>& indices, engine::Rect local,
                      engine::Rect region, engine::Vec2 textureSize, engine::Color color,
                      const DrawContext& context) const {
    const render::SpriteBorder& b = _sprite->border;
    float ppu = _sprite->pixelsPerUnit > 0 ? _sprite->pixelsPerUnit : 1.0f;
    // Edge widths in local units; a rectangle smaller than its two edges shrinks them alike, so the
    // corners never overlap.
    float left = b.left / ppu, right = b.right / ppu, bottom = b.bottom / ppu, top = b.top / ppu;
    // Borders of 30 and 30 in a width of 40 are scaled by 40 / 60 to 20 each. The test for a
    // positive sum avoids dividing by zero.
    if (left + right > local.width && left + right > 0) {
        float k = local.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > local.height && bottom + top > 0) {
        float k = local.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {local.x, local.x + left, local.x + local.width - right, local.x + local.width};
    const float ys[4] = {local.y, local.y + bottom, local.y + local.height - top, local.y + local.height};
    // Texture rows run top first, so the bottom edge is at the region's far end.
    const float us[4] = {region.x, region.x + b.left, region.x + region.width - b.right,
                         region.x + region.width};
    const float vs[4] = {region.y + region.height, region.y + region.height - b.bottom, region.y + b.top,
                         region.y};
    const engine::Object& object = *GetObject();
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            render::Vertex v;
            v.position = context.LocalToScreen(object, {xs[i], ys[j]});
            v.uv = {us[i] / textureSize.x, vs[j] / textureSize.y};
            v.color = color;
            vertices.push_back(v);
        }
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // The lower-left vertex of the cell; the row above starts 4 further on. For the middle
            // cell a is 5, giving triangles 5, 9, 10 and 5, 10, 6.
            int a = j * 4 + i;
            indices.insert(indices.end(), {a, a + 4, a + 5, a, a + 5, a + 1});
        }
    }
}

}  // namespace cueplay::ui
