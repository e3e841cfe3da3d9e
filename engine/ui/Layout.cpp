// Rect layout: frames, rect transforms and canvas scaling.
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

#include <cmath>

Vector2 UIFrame::ToScreen(Vector2 local) const {
    Vector3 p = toScreen * Vector3(local, 1.0f);
    return {p.x, p.y};
}

Vector2 UIFrame::ToLocal(Vector2 screen) const {
    // A rect scaled to zero has no inverse; such a rect covers no point.
    float det = glm::determinant(toScreen);
    if (std::fabs(det) < 1e-12f) return {NAN, NAN};
    Vector3 p = glm::inverse(toScreen) * Vector3(screen, 1.0f);
    return {p.x, p.y};
}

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

UIFrame RectTransform::ParentFrameOf(const Transform* t) {
    for (; t; t = t->parent()) {
        GameObject* go = t->gameObject();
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
    frame.rect = UIRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return frame;
}

Vector2 RectTransform::ScreenPointToAnchoredPosition(Vector2 screen) const {
    UIFrame parent = ParentFrameOf(transform()->parent());
    Vector2 local = parent.ToLocal(screen);
    Vector2 pMin = parent.rect.min(), pSize = parent.rect.size();
    Vector2 aMin = pMin + anchorMin * pSize;
    Vector2 aMax = pMin + anchorMax * pSize;
    return local - (aMin + (aMax - aMin) * pivot);
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

// ------------------------------------------------------------------------------------------- Canvas

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("sortingOrder", sortingOrder);
    v.Field("scaleMode", scaleMode);
    v.Field("referenceResolution", referenceResolution);  // canvas units of the layout, default 1920 × 1080
    v.Field("matchWidthOrHeight", matchWidthOrHeight);    // 0 width … 1 height, default 0.5
    v.Field("constantScaleFactor", constantScaleFactor);
}

void Canvas::Awake() { InstallUI(); }

void Canvas::OnEnable() {
    _enableSerial = UISystem::Get().NextCanvasSerial();
    UISystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() { UISystem::Get().RemoveCanvas(this); }

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = Input::screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * Mathf::Clamp01(matchWidthOrHeight));
}

UIFrame Canvas::RootFrame() const {
    Vector2 screen = Input::screenSize();
    float k = scaleFactor();
    Vector2 size = screen / k;
    UIFrame frame;
    frame.toScreen = UIMatrix(Vector3(k, 0, 0), Vector3(0, k, 0), Vector3(screen * 0.5f, 1));
    frame.rect = UIRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return frame;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}
