// Rect layout: frames, rect transforms and canvas scaling.
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Turns anchors, pivots and canvas settings into frames: a rect in its own units with the pivot at
// the origin, plus a matrix to the root canvas's space. A frame is worked out on request by
// recursing up the parents to a root canvas, so changed fields count at the next call. Points
// travel the other way: ToFramePoint brings a screen point into the root canvas's space, then
// ToLocal inverts the matrix. GridLayoutGroup places its children by writing their anchor fields,
// so Apply must run again after its rect, settings or children change.
Vector2 UIFrame::ToScreen(Vector2 local) const {
    Vector3 p = toScreen * Vector3(local, 1.0f);
    return {p.x, p.y};
}

Vector2 UIFrame::ToLocal(Vector2 screen) const {
    // A rect scaled to zero has no inverse; such a rect covers no point.
    float det = glm::determinant(toScreen);
    // NaN rather than zero, because (0, 0) is the pivot, a real point of the rect. Comparisons
    // with NaN are false, so range tests on the result fail.
    if (std::fabs(det) < 1e-12f) return {NAN, NAN};
    Vector3 p = glm::inverse(toScreen) * Vector3(screen, 1.0f);
    return {p.x, p.y};
}

// All four corners count because a turned rect can have its extremes at any of them. The result is
// axis-aligned: a 100 × 100 square turned by 45° gives bounds of about 141 × 141.
UIRect UIFrame::ScreenBounds() const {
    Vector2 corners[4] = {ToScreen(rect.min()), ToScreen({rect.x + rect.width, rect.y}), ToScreen(rect.max()),
                          ToScreen({rect.x, rect.y + rect.height})};
    Vector2 lo = corners[0], hi = corners[0];
    for (auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return UIRect::MinMax(lo, hi);
}

// ------------------------------------------------------------------------------------ RectTransform

void RectTransform::VisitFields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

// The search includes `t` itself, so callers pass the parent. Objects with neither component are
// skipped along with their own turn and scale.
UIFrame RectTransform::ParentFrameOf(const Transform* t) {
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Tested before the rect transform: a root canvas's frame comes from the canvas, not from
        // anchors on the same object.
        if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootFrame();
        if (auto* rt = go->GetComponent<RectTransform>()) return rt->Frame();
    }
    // Outside any canvas: the screen itself, at one point per unit.
    Vector2 screen = Input::screenSize();
    return UIFrame{UIMatrix(1.0f), UIRect{0, 0, screen.x, screen.y}};
}

UIFrame RectTransform::Frame() const {
    if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootFrame();
    return FrameIn(ParentFrameOf(transform()->parent()));
}

// With a parent rect from -50 to 50, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the size is 100
// - 20 = 80, the pivot lands at 0 and the rect runs from -40 to 40. With equal anchors the size is
// just sizeDelta.
UIFrame RectTransform::FrameIn(const UIFrame& parent) const {
    Vector2 pMin = parent.rect.min(), pSize = parent.rect.size();
    Vector2 aMin = pMin + anchorMin * pSize;
    Vector2 aMax = pMin + anchorMax * pSize;
    Vector2 size = (aMax - aMin) + sizeDelta;
    Vector2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;

    const Transform* t = transform();
    float angle = 0;
    Vector2 scale{1, 1};
    if (t) {
        // Only the turn about Z matters on a flat canvas.
        Vector3 right = t->localRotation() * Vector3(1, 0, 0);
        angle = std::atan2(right.y, right.x);
        scale = {t->localScale().x, t->localScale().y};
    }
    float c = std::cos(angle), s = std::sin(angle);
    // Column-major: translate * rotate * scale.
    UIMatrix local(Vector3(c * scale.x, s * scale.x, 0), Vector3(-s * scale.y, c * scale.y, 0), Vector3(pivotInParent, 1));

    UIFrame frame;
    frame.toScreen = parent.toScreen * local;
    // The pivot is the local origin, so the matrix turns and scales the rect about its pivot.
    frame.rect = UIRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return frame;
}

// Undoes the pivot formula of FrameIn, so the two must change together. Assigning the result to
// anchoredPosition puts the pivot under the point. It is NaN when the pointer misses a world-space
// canvas or the parent is scaled to zero.
Vector2 RectTransform::ScreenPointToAnchoredPosition(Vector2 screen) const {
    UIFrame parent = ParentFrameOf(transform()->parent());
    Vector2 local = parent.ToLocal(ToFramePoint(screen));
    Vector2 pMin = parent.rect.min(), pSize = parent.rect.size();
    Vector2 aMin = pMin + anchorMin * pSize;
    Vector2 aMax = pMin + anchorMax * pSize;
    return local - (aMin + (aMax - aMin) * pivot);
}

Vector2 RectTransform::ToFramePoint(Vector2 screen) const {
    Canvas* root = canvas();
    return root ? root->ScreenToCanvasPoint(screen) : screen;
}

// Keeps overwriting the match on the way up, so the topmost canvas wins, not the nearest; null
// outside any canvas.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

// ------------------------------------------------------------------------------------------- Canvas

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("sortingOrder", sortingOrder);
    v.Field("renderMode", renderMode);    // 0 screen overlay, 1 world space
    v.Field("worldCamera", worldCamera);
    v.Field("scaleMode", scaleMode);
    v.Field("referenceResolution", referenceResolution);  // canvas units of the layout, default 1920 × 1080
    v.Field("matchWidthOrHeight", matchWidthOrHeight);    // 0 width … 1 height, default 0.5
    v.Field("constantScaleFactor", constantScaleFactor);
}

void Canvas::Awake() { InstallUI(); }

void Canvas::OnEnable() {
    // Taken before registering, so the canvas is added with its new serial; each enable draws
    // another one.
    _enableSerial = UISystem::Get().NextCanvasSerial();
    UISystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() { UISystem::Get().RemoveCanvas(this); }

// Screen pixels per canvas unit. Every path falls back to 1 for non-positive settings or sizes,
// since RootFrame divides by the result.
float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = Input::screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal opposites: twice the reference
    // width and half its height give 1 at a match of 0.5. With equal width and twice the height,
    // the result is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * Mathf::Clamp01(matchWidthOrHeight));
}

UIFrame Canvas::RootFrame() const {
    if (isWorldSpace()) {
        // Its own units: the rect's size and pivot are all that place it on its plane.
        Vector2 size{100, 100}, pivot{0.5f, 0.5f};
        if (auto* rt = GetComponent<RectTransform>()) {
            size = glm::max(rt->sizeDelta, Vector2(0, 0));
            pivot = rt->pivot;
        }
        UIFrame frame;
        frame.rect = UIRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        // toScreen keeps its default here; ScreenToCanvasPoint does the camera's part for
        // world-space canvases.
        return frame;
    }
    Vector2 screen = Input::screenSize();
    float k = scaleFactor();
    Vector2 size = screen / k;
    UIFrame frame;
    // Puts the local origin at the screen's centre. A 3840 × 2160 screen with k = 2 gives a 1920 ×
    // 1080 rect, whose (0, 0) maps to (1920, 1080).
    frame.toScreen = UIMatrix(Vector3(k, 0, 0), Vector3(0, k, 0), Vector3(screen * 0.5f, 1));
    frame.rect = UIRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return frame;
}

Matrix4x4 Canvas::planeToWorldMatrix() const { return transform()->localToWorldMatrix(); }

std::optional<Vector2> Canvas::ScreenToPlane(Vector2 screen, const Camera& camera) const {
    Vector2 size = Input::screenSize();
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    Matrix4x4 viewProjection = camera.projectionMatrix(size.x / size.y) * camera.worldToCameraMatrix();
    Matrix4x4 toPlane = glm::inverse(viewProjection * planeToWorldMatrix());
    // A matrix with no inverse, as for a canvas scaled to zero, shows up as non-finite entries.
    if (!std::isfinite(toPlane[0][0])) return std::nullopt;
    // The pointer's ray from the near to the far plane, in plane space (where the canvas is z = 0).
    Vector2 ndc = screen / size * 2.0f - 1.0f;
    Vector4 nearPoint = toPlane * Vector4(ndc, -1, 1), farPoint = toPlane * Vector4(ndc, 1, 1);
    // A w of zero is a point at infinity, which the perspective divide below cannot handle.
    if (std::fabs(nearPoint.w) < 1e-12f || std::fabs(farPoint.w) < 1e-12f) return std::nullopt;
    Vector3 a = Vector3(nearPoint) / nearPoint.w, b = Vector3(farPoint) / farPoint.w;
    float dz = b.z - a.z;
    // The ray runs parallel to the canvas and has no single crossing point.
    if (std::fabs(dz) < 1e-9f) return std::nullopt;
    // Solves a.z + t · dz = 0. With a.z = -2 and b.z = 8, t is 0.2, a fifth of the way from near
    // to far.
    float t = -a.z / dz;
    if (t < 0 || t > 1 || !std::isfinite(t)) return std::nullopt;  // behind the camera or past the far plane
    Vector3 hit = a + (b - a) * t;
    return Vector2(hit.x, hit.y);
}

// An inactive or disabled worldCamera gives way to the main camera. Callers must handle null.
Camera* Canvas::eventCamera() const {
    if (Camera* c = worldCamera.get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const {
    if (!isWorldSpace()) return screen;
    Camera* camera = eventCamera();
    std::optional<Vector2> point = camera ? ScreenToPlane(screen, *camera) : std::nullopt;
    return point ? *point : Vector2(NAN, NAN);
}

// Starts at the parent, so a canvas does not count itself. Nested canvases are laid out like
// ordinary rects.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

// ---------------------------------------------------------------------------------- GridLayoutGroup

void RectOffset::VisitFields(FieldVisitor& v) {
    v.Field("left", left);
    v.Field("right", right);
    v.Field("top", top);
    v.Field("bottom", bottom);
}

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    v.Field("padding", padding);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("startCorner", startCorner);
    v.Field("startAxis", startAxis);
    v.Field("childAlignment", childAlignment);
    v.Field("constraint", constraint);
    v.Field("constraintCount", constraintCount);
}

Vector2Int GridLayoutGroup::GridSize(int count, Vector2 area) const {
    if (count <= 0) return {0, 0};
    // n cells need n · cell + (n - 1) · gap, hence the gap added to the length: 320 with cells of
    // 100 and gaps of 10 fits 330 / 110 = 3. The small extra keeps rounding from dropping a cell
    // that fits exactly. At least one cell is returned, however short the length.
    auto fit = [](float length, float cell, float gap) {
        if (cell + gap <= 0) return 1;
        return std::max(1, int(std::floor((length + gap + 1e-3f) / (cell + gap))));
    };
    int fixed = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        // Capped by the count, so a few children are aligned by the width they really fill.
        cols = std::min(fixed, count);
        // Division rounded up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
        rows = (count + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::min(fixed, count);
        cols = (count + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        cols = std::min(count, fit(area.x - padding.left - padding.right, cellSize.x, spacing.x));
        rows = (count + cols - 1) / cols;
    } else {
        rows = std::min(count, fit(area.y - padding.top - padding.bottom, cellSize.y, spacing.y));
        cols = (count + rows - 1) / rows;
    }
    return {cols, rows};
}

Vector2Int GridLayoutGroup::CellOf(int i, int count, Vector2 area) const {
    Vector2Int grid = GridSize(count, area);
    // GridSize gives zeros for an empty grid, which would break the divisions below.
    int cols = std::max(1, grid.x), rows = std::max(1, grid.y);
    int cx = startAxis == Axis::Horizontal ? i % cols : i / rows;
    int cy = startAxis == Axis::Horizontal ? i / cols : i % rows;
    // Mirrors within the full grid: with 3 columns filled horizontally, child 3 moves from cell
    // (0, 1) to (2, 1). Gaps in an unfinished line therefore fall on the far side from the start
    // corner.
    if (startCorner == Corner::UpperRight || startCorner == Corner::LowerRight) cx = cols - 1 - cx;
    if (startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight) cy = rows - 1 - cy;
    return {cx, cy};
}

void GridLayoutGroup::Apply() {
    auto* self = GetComponent<RectTransform>();
    UIRect area = self ? self->rect() : RectTransform::ParentFrameOf(transform()->parent()).rect;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        // Skipped children take no cell, so the later ones close up.
        if (!go->activeSelf() || go->IsDestroyPending()) continue;
        if (auto* rt = go->GetComponent<RectTransform>()) cells.push_back(rt);
    }
    int count = int(cells.size());
    if (count == 0) return;
    Vector2Int grid = GridSize(count, area.size());
    Vector2 used{float(grid.x) * cellSize.x + float(grid.x - 1) * spacing.x, float(grid.y) * cellSize.y + float(grid.y - 1) * spacing.y};
    Vector2 inner{area.width - padding.left - padding.right, area.height - padding.top - padding.bottom};
    // Relies on the enum running row by row, three to a row: value 5 is column 2, row 1. Each step
    // shifts the grid by half the spare space, so 80 spare units at column 1 give 40. A grid
    // larger than the inner area has negative spare space and overflows accordingly.
    int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
    // Offsets of the grid's top-left corner from the rect's top-left corner (x right, y down).
    float startX = padding.left + (inner.x - used.x) * 0.5f * float(column);
    float startY = padding.top + (inner.y - used.y) * 0.5f * float(row);
    for (int i = 0; i < count; ++i) {
        Vector2Int cell = CellOf(i, count, area.size());
        RectTransform* rt = cells[size_t(i)];
        // Pinned to the parent's top-left corner, so sizeDelta is the whole size and the position
        // is measured from there. The child's own anchors, size and position are overwritten.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        float x = startX + float(cell.x) * (cellSize.x + spacing.x);
        float y = startY + float(cell.y) * (cellSize.y + spacing.y);
        // Moves from the cell's top-left corner to the child's pivot and flips y, which points up
        // in anchored positions. A 100 × 100 cell at x = 110, y = 0 with a central pivot gives
        // (160, -50).
        rt->anchoredPosition = {x + rt->pivot.x * cellSize.x, -(y + (1 - rt->pivot.y) * cellSize.y)};
    }
}
