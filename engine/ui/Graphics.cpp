// Graphics: the batch they fill, images (plain, nine-slice, filled) and text labels.
#include "engine/core/GameObject.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>

// --------------------------------------------------------------------------------------------- batch

uint32_t UIBatch::Pack(const Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void UIBatch::Extend(const UITexture* texture, uint32_t count) {
    if (commands.empty() || commands.back().texture != texture)
        commands.push_back({texture, static_cast<uint32_t>(indices.size()) - count, 0});
    commands.back().indexCount += count;
}

void UIBatch::AddQuad(const UITexture* texture, const Vector2 (&pos)[4], const Vector2 (&uv)[4], const Color& color) {
    auto base = static_cast<uint32_t>(vertices.size());
    uint32_t rgba = Pack(color);
    for (int i = 0; i < 4; ++i) vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, rgba});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    Extend(texture, 6);
}

void UIBatch::AddFan(const UITexture* texture, const std::vector<Vector2>& pos, const std::vector<Vector2>& uv, const Color& color) {
    if (pos.size() < 3 || uv.size() != pos.size()) return;
    auto base = static_cast<uint32_t>(vertices.size());
    uint32_t rgba = Pack(color);
    for (size_t i = 0; i < pos.size(); ++i) vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, rgba});
    uint32_t added = 0;
    for (uint32_t i = 1; i + 1 < pos.size(); ++i) {
        indices.insert(indices.end(), {base, base + i, base + i + 1});
        added += 3;
    }
    Extend(texture, added);
}

float UIBatch::TexelsPerPixel(const Command& command, Vector2 pixelsPerPoint) const {
    if (!command.texture) return 0;
    const Vector2 texels{float(command.texture->width), float(command.texture->height)};
    float most = 0;
    for (uint32_t i = command.firstIndex, end = command.firstIndex + command.indexCount; i + 2 < end; i += 3) {
        const UIVertex& a = vertices[indices[i]];
        const UIVertex& b = vertices[indices[i + 1]];
        const UIVertex& c = vertices[indices[i + 2]];
        Vector2 e1 = Vector2(b.x - a.x, b.y - a.y) * pixelsPerPoint, e2 = Vector2(c.x - a.x, c.y - a.y) * pixelsPerPoint;
        Vector2 f1 = Vector2(b.u - a.u, b.v - a.v) * texels, f2 = Vector2(c.u - a.u, c.v - a.v) * texels;
        float det = e1.x * e2.y - e1.y * e2.x;
        if (std::fabs(det) < 1e-6f) continue;  // no pixels
        // The texel step of one pixel right and one pixel up: the triangle's texture-from-screen Jacobian.
        Vector2 alongX = (f1 * e2.y - f2 * e1.y) / det, alongY = (f2 * e1.x - f1 * e2.x) / det;
        most = std::max({most, glm::length(alongX), glm::length(alongY)});
    }
    return most;
}

// ------------------------------------------------------------------------------------------ Graphic

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::DrawColor() const { return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a); }

void Graphic::VisitGraphicFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

// -------------------------------------------------------------------------------------------- Image

void Image::VisitFields(FieldVisitor& v) {
    VisitGraphicFields(v);
    v.Field("sprite", sprite);
    v.Field("fillMethod", fillMethod);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillAmount", fillAmount);  // 0..1, default 1
    v.Field("fillClockwise", fillClockwise);
    v.Field("preserveAspect", preserveAspect);
}

namespace {
void AddRect(UIBatch& batch, const UIFrame& frame, const UITexture* tex, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, const Color& c) {
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    Vector2 pos[4] = {frame.ToScreen(lo), frame.ToScreen({hi.x, lo.y}), frame.ToScreen(hi), frame.ToScreen({lo.x, hi.y})};
    Vector2 uv[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    batch.AddQuad(tex, pos, uv, c);
}

// Radial fill of the rect: a fan from the centre along the rect's outline. The outline is straight
// between corners, so the start, the corners passed and the end describe it exactly.
void AddRadial(UIBatch& batch, const UIFrame& frame, const UITexture* tex, UIRect r, float amount, int origin, bool clockwise, const Color& c) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = 360.0f * amount;
    float dir = clockwise ? -1.0f : 1.0f;
    std::vector<float> steps{0.0f};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Distance along the sweep from the start to this corner.
        float d = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (d > 0 && d < sweep) steps.push_back(d);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());

    Vector2 centre = r.center(), half = r.size() * 0.5f;
    std::vector<Vector2> pos{frame.ToScreen(centre)}, uv{{0.5f, 0.5f}};
    for (float s : steps) {
        float a = (start + dir * s) * Mathf::Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        Vector2 n = d / std::max(std::fabs(d.x), std::fabs(d.y));  // onto the square's outline
        pos.push_back(frame.ToScreen(centre + n * half));
        uv.push_back((n + Vector2(1, 1)) * 0.5f);
    }
    batch.AddFan(tex, pos, uv, c);
}

// A convex polygon cut to the unit square (each side in turn keeps what lies inside it).
std::vector<Vector2> ClipToUnitSquare(std::vector<Vector2> poly) {
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        const int axis = side / 2;
        const bool upper = side % 2 == 1;
        auto inside = [&](Vector2 p) { return upper ? p[axis] <= 1 : p[axis] >= 0; };
        std::vector<Vector2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) {
                float edge = upper ? 1.0f : 0.0f;
                out.push_back(a + (b - a) * ((edge - a[axis]) / (b[axis] - a[axis])));
            }
        }
        poly = std::move(out);
    }
    return poly;
}

// A round sprite over the rect, as the band of triangles between its radii (a disc when the inner one is
// 0), with the uv of the whole rect: the same picture as the full quad without its transparent pixels.
// The outer polygon lies around its circle, edges touching it; the inner one within its circle. Each of
// the sides' pieces is cut to the rect, which the outer circle may reach past.
void AddRoundBand(UIBatch& batch, const UIFrame& frame, const UITexture* tex, UIRect r, Vector2 band, const Color& c) {
    constexpr int kSides = 16;
    const float outer = band.y / std::cos(Mathf::PI / kSides), inner = band.x;
    auto at = [](float radius, int i) {
        float a = float(i) * 2 * Mathf::PI / kSides;
        return Vector2(0.5f + radius * std::cos(a), 0.5f + radius * std::sin(a));
    };
    std::vector<Vector2> pos, uv;
    for (int i = 0; i < kSides; ++i) {
        std::vector<Vector2> piece{at(outer, i), at(outer, i + 1)};
        if (inner > 0) {
            piece.push_back(at(inner, i + 1));
            piece.push_back(at(inner, i));
        } else {
            piece.push_back({0.5f, 0.5f});
        }
        uv = ClipToUnitSquare(std::move(piece));
        pos.clear();
        for (Vector2 p : uv) pos.push_back(frame.ToScreen(r.min() + p * r.size()));
        batch.AddFan(tex, pos, uv, c);
    }
}
}  // namespace

void Image::Populate(UIBatch& batch, const UIFrame& frame) {
    Sprite* sp = sprite.get();
    const UITexture* tex = sp ? sp->texture() : nullptr;
    Color c = DrawColor();
    UIRect r = frame.rect;
    if (preserveAspect && sp && sp->width() > 0 && sp->height() > 0 && r.width > 0 && r.height > 0) {
        float aspect = float(sp->width()) / float(sp->height());
        Vector2 centre = r.center();
        Vector2 size = r.size();
        if (size.x / size.y > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        r = UIRect{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    }
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0) return;

    if (amount < 1) {
        Vector2 lo = r.min(), hi = r.max(), uvLo{0, 0}, uvHi{1, 1};
        switch (fillMethod) {
            case FillMethod::Horizontal:
            case FillMethod::Vertical: {
                const int k = fillMethod == FillMethod::Horizontal ? 0 : 1;  // the axis the fill runs along
                const float length = (hi[k] - lo[k]) * amount;
                if (fillOrigin == 1) {
                    lo[k] = hi[k] - length;
                    uvLo[k] = 1 - amount;
                } else {
                    hi[k] = lo[k] + length;
                    uvHi[k] = amount;
                }
                AddRect(batch, frame, tex, lo, hi, uvLo, uvHi, c);
                return;
            }
            case FillMethod::Radial360:
                AddRadial(batch, frame, tex, r, amount, fillOrigin, fillClockwise, c);
                return;
        }
    }

    if (sp && sp->HasBorder()) {
        // Nine slices: corners keep their pixel size (one canvas unit per pixel), shrunk only when
        // the rect is smaller than the two borders together.
        Vector4 b = sp->border;
        float sx = std::min(1.0f, r.width / std::max(1.0f, b.x + b.z));
        float sy = std::min(1.0f, r.height / std::max(1.0f, b.y + b.w));
        float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
        float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
        float W = float(sp->width()), H = float(sp->height());
        float us[4] = {0, b.x / W, 1 - b.z / W, 1};
        float vs[4] = {0, b.y / H, 1 - b.w / H, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                AddRect(batch, frame, tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        return;
    }
    if (sp && sp->roundBand.y > 0) {
        Vector2 onScreen = glm::abs(frame.ToScreen(r.max()) - frame.ToScreen(r.min()));
        if (onScreen.x * 4 >= float(sp->width()) && onScreen.y * 4 >= float(sp->height())) {
            AddRoundBand(batch, frame, tex, r, sp->roundBand, c);
            return;
        }
    }
    AddRect(batch, frame, tex, r.min(), r.max(), {0, 0}, {1, 1}, c);
}

// --------------------------------------------------------------------------------------------- Text

void Text::VisitFields(FieldVisitor& v) {
    VisitGraphicFields(v);
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize);  // canvas units, default 32
    v.Field("alignment", alignment);
    v.Field("wrap", wrap);
    v.Field("lineSpacing", lineSpacing);
    v.Field("richText", richText);
    v.Field("outlineColor", outlineColor);
    v.Field("outlineWidth", outlineWidth);
}

Font* Text::ResolveFont() const {
    if (Font* f = font.get()) return f;
    // A broken font reference still shows the text in the game's font.
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

TextLayout Text::Layout() const {
    Font* f = ResolveFont();
    if (!f) return {};
    UIRect r = rectTransform() ? rectTransform()->rect() : UIRect{0, 0, 0, 0};
    Vector2 pivot = rectTransform() ? rectTransform()->pivot : Vector2(0.5f, 0.5f);
    return f->Layout(text, fontSize, r.size(), pivot, alignment, wrap, lineSpacing, richText);
}

float Text::preferredWidth() const {
    Font* f = ResolveFont();
    if (!f) return 0;
    return f->Layout(text, fontSize, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false, lineSpacing, richText).width;
}

void Text::Populate(UIBatch& batch, const UIFrame& frame) {
    if (text.empty()) return;
    Font* f = ResolveFont();
    if (!f) return;
    // The frame's rect already has the pivot at the origin; recover the pivot from it.
    UIRect r = frame.rect;
    Vector2 pivot{r.width > 0 ? -r.x / r.width : 0.5f, r.height > 0 ? -r.y / r.height : 0.5f};
    LayoutCache& k = _cache;
    if (k.font != f || k.text != text || k.fontSize != fontSize || k.lineSpacing != lineSpacing || k.size != r.size() ||
        k.pivot != pivot || k.alignment != alignment || k.wrap != wrap || k.richText != richText) {
        k = LayoutCache{f, text, fontSize, lineSpacing, r.size(), pivot, alignment, wrap, richText,
                        f->Layout(text, fontSize, r.size(), pivot, alignment, wrap, lineSpacing, richText)};
    }
    Color c = DrawColor();
    if (outlineWidth > 0 && outlineColor.a > 0) {
        // The glyphs drawn eight times round their place first, in the outline's colour (faded with the label).
        const Color oc(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a);
        const float d = outlineWidth, e = outlineWidth * 0.7071f;
        const Vector2 offsets[] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const Vector2& o : offsets)
            for (const PlacedGlyph& g : k.layout.glyphs)
                AddRect(batch, frame, f->atlas(), g.min + o, g.max + o, g.uvMin, g.uvMax, oc);
    }
    for (const PlacedGlyph& g : k.layout.glyphs) {
        // A tagged colour replaces the label's, but fades (alpha) and pressed tints still apply.
        Color gc = g.color ? Color(g.color->r * tint.r, g.color->g * tint.g, g.color->b * tint.b, g.color->a * c.a) : c;
        AddRect(batch, frame, f->atlas(), g.min, g.max, g.uvMin, g.uvMax, gc);
    }
}
