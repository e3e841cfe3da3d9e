// User-interface widgets drawn over the 3D view: canvases, rect transforms, images, text labels,
// buttons, sliders and the pointer events that drive them. The on-screen joystick is in Joystick.h.
//
// Coordinates: screen points are pixels of the game view, origin bottom-left, y up (as Input reports
// fingers). A canvas scales its children from a reference resolution; layout values (anchored
// positions, sizes, font sizes) are canvas units.
//
// Sections: [geometry] [assets] [canvas and layout] [graphics] [pointer events] [widgets] [queries]
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/core/MulticastEvent.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;
class UIBatch;
struct UITexture;

// ---------------------------------------------------------------------------------------- [geometry]

struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    static UIRect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

// A 2D affine transform (canvas units → screen points) as a 3×3 matrix.
using UIMatrix = glm::mat3;

// Where a rect lives: its rect in its own local space (origin at its pivot) and the matrix to the screen.
struct UIFrame {
    UIMatrix toScreen{1.0f};
    UIRect rect;
    Vector2 ToScreen(Vector2 local) const;
    Vector2 ToLocal(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const { return rect.Contains(ToLocal(screen)); }
    // Axis-aligned screen bounds of the (possibly rotated) rect.
    UIRect ScreenBounds() const;
};

// ------------------------------------------------------------------------------------------ [assets]

// An image for UI drawing: a PNG under assets/ ("sprites/ui/Panel" reads assets/sprites/ui/Panel.png;
// an optional Panel.json beside it gives {"border": [left, bottom, right, top]} in pixels for
// nine-slice drawing), or a built-in one: "builtin/White", "builtin/RoundedRect" (nine-sliced, 24 px
// corners), "builtin/Circle", "builtin/Ring". All are white so an image's colour tints them.
class Sprite {
public:
    Sprite(int width, int height, std::vector<uint8_t> rgba, std::string name);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    int width() const;
    int height() const;
    const std::string& name() const { return _name; }
    // Nine-slice border in pixels: left, bottom, right, top. Zero means the sprite stretches whole.
    Vector4 border{0, 0, 0, 0};
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // Round sprites (the built-in circle and ring): their visible pixels lie between these two radii, in
    // parts of the sprite's width from its centre (0.5 reaches its edge). Their images are drawn as a disc
    // or band of triangles around them, so the transparent corners and hole are not shaded at all. Zero
    // for every other sprite.
    Vector2 roundBand{0, 0};
    // RGBA8 pixel at (x, y), origin bottom-left.
    Color PixelAt(int x, int y) const;
    UITexture* texture() const { return _texture.get(); }

    // A loaded sprite or nothing (one log line names the file). Built-ins never fail.
    static std::shared_ptr<Sprite> Load(const std::string& path);
    static std::shared_ptr<Sprite> Builtin(std::string_view name);

private:
    std::shared_ptr<UITexture> _texture;
    std::string _name;
};

// A glyph placed by text layout, in the text rect's local units (origin at the rect's pivot).
struct PlacedGlyph {
    uint32_t codepoint = 0;  // what the text asked for
    bool fallback = false;   // drawn with the fallback glyph
    Vector2 min{0, 0}, max{0, 0};
    Vector2 uvMin{0, 0}, uvMax{0, 0};
    std::optional<Color> color;  // from a <color> tag of rich text; the label's colour otherwise
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks place no glyph
    std::vector<float> lineWidths;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A TrueType font baked once into an atlas: ASCII, Latin-1, Latin Extended-A, Cyrillic and common
// punctuation. Other characters draw as a fallback glyph (a replacement mark).
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // "fonts/DejaVuSans" reads assets/fonts/DejaVuSans.ttf (DejaVu Sans falls back to the system copy).
    static std::shared_ptr<Font> Load(const std::string& path);
    // The game's font; nothing only when no copy of DejaVu Sans can be found (the loader logs why).
    static std::shared_ptr<Font> Default();
    // Where packed atlases are kept between runs (the application names its data folder); empty: every
    // load packs its atlas again. A kept atlas is used while it belongs to the same font file and packing;
    // a damaged one is logged and packed anew.
    static void KeepPackedAtlasesIn(std::filesystem::path folder);

    bool HasGlyph(uint32_t codepoint) const;
    int glyphCount() const;
    float bakedPixelSize() const;
    // Lays out UTF-8 text in a rect of `size` canvas units with its pivot at `pivot` (0..1). Rich text
    // reads <color=#rrggbb[aa]>…</color> (or a colour name) and drops <b>, <i> and <size=…> tags, which
    // this font has no faces for; anything else in angle brackets is shown as written.
    TextLayout Layout(std::string_view utf8, float fontSize, Vector2 size, Vector2 pivot, TextAnchor alignment, bool wrap,
                      float lineSpacing = 1.0f, bool richText = false) const;
    UITexture* atlas() const;

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// ------------------------------------------------------------------------------ [canvas and layout]

class Canvas;

// The 2D layout of a UI object, beside its Transform. The Transform's local rotation about Z and its
// local scale (x, y) also apply, about the pivot.
class RectTransform final : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    RectTransform() { _receivesUpdates = false; }
    const char* TypeName() const override { return kTypeName; }

    Vector2 anchorMin{0.5f, 0.5f};       // of the parent rect, 0..1
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};           // of this rect, 0..1
    Vector2 anchoredPosition{0, 0};      // pivot relative to the anchors' reference point, canvas units
    Vector2 sizeDelta{100, 100};         // size minus the distance between the anchors, canvas units

    void VisitFields(FieldVisitor& v) override;

    // This rect in its own local space (origin at the pivot).
    UIRect rect() const { return Frame().rect; }
    UIFrame Frame() const;
    // Frame of this rect given its parent's frame (the draw pass walks the tree with it).
    UIFrame FrameIn(const UIFrame& parent) const;
    UIRect GetScreenRect() const { return Frame().ScreenBounds(); }
    // Screen point → this rect's local space (NaN when it does not meet a world canvas).
    Vector2 ScreenToLocal(Vector2 screen) const { return Frame().ToLocal(ToFramePoint(screen)); }
    bool ContainsScreenPoint(Vector2 screen) const { return Frame().ContainsScreenPoint(ToFramePoint(screen)); }
    // A screen point in the units frames under this rect's root canvas use: itself for overlays, the
    // canvas-plane point under it for world canvases.
    Vector2 ToFramePoint(Vector2 screen) const;
    // The anchored position that puts this rect's pivot under the screen point.
    Vector2 ScreenPointToAnchoredPosition(Vector2 screen) const;
    // The root canvas above (or on) this object.
    Canvas* canvas() const;

    // Frame a child of `t` would be laid out in (objects without a RectTransform pass their parent's on).
    static UIFrame ParentFrameOf(const Transform* t);
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Overlay: over the whole picture, scaled to the screen. World space: a flat panel in the 3D scene.
enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

// A screen-space overlay by default. Canvases draw in sortingOrder (higher on top; ties in the order
// they were enabled), children after their parent and in sibling order, so the last drawn is the topmost.
//
// A world-space canvas is laid out in its own units, inside its RectTransform's size around its pivot,
// and lies in the XY plane of its Transform (position, rotation and scale: scale 0.01 makes 100 canvas
// units one world unit; +X right, +Y up as seen from a camera looking along +Z). It is drawn through the
// camera that draws the picture, after the 3D scene and before every overlay, depth-tested against the
// scene so nearer objects hide it; world canvases draw farthest first (then by sortingOrder). Pointers
// reach it through `worldCamera` (the main camera when unset), buttons, sliders and joysticks alike;
// overlays over it take pointers first, and scene objects in front of it do not block them. Frames of
// its objects are in canvas-plane units, so GetScreenRect and the name queries (screen points) skip it.
class Canvas final : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    Canvas() { _receivesUpdates = false; }
    const char* TypeName() const override { return kTypeName; }

    int sortingOrder = 0;
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // world space: the camera pointers are cast through
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height, between blends (logarithmically)
    float constantScaleFactor = 1;    // for ConstantPixelSize

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen points per canvas unit at the current screen size.
    float scaleFactor() const;
    // The canvas area: centred, of the screen size in canvas units. World space: its RectTransform's
    // rect around the pivot, in canvas-plane units (one per canvas unit).
    UIFrame RootFrame() const;
    bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
    // World space: canvas-plane point (x, y) → world, through the Transform.
    Matrix4x4 planeToWorldMatrix() const;
    // World space: the canvas-plane point under a screen point as seen through `camera`, or nothing when
    // the ray runs parallel to the canvas or meets it behind the camera.
    std::optional<Vector2> ScreenToPlane(Vector2 screen, const Camera& camera) const;
    // worldCamera when set and enabled, else the main camera (may be nullptr).
    Camera* eventCamera() const;
    // A screen point in this canvas's frame units: itself for an overlay; for a world canvas the plane
    // point under it through eventCamera (NaN when there is none).
    Vector2 ScreenToCanvasPoint(Vector2 screen) const;
    bool isRootCanvas() const;

    int enableSerial() const { return _enableSerial; }

private:
    int _enableSerial = 0;
};

// Places the active children of its object in a grid of equal cells (menus, the world map). The
// children's rects are set each time the UI is walked (drawing, pointer routing, name lookup) or when
// Apply is called; their own layout values are overwritten.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    void VisitFields(FieldVisitor& v);
};

class GridLayoutGroup final : public Component {
public:
    static constexpr const char* kTypeName = "GridLayoutGroup";
    GridLayoutGroup() { _receivesUpdates = false; }
    const char* TypeName() const override { return kTypeName; }

    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };  // which way consecutive children go first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vector2 cellSize{100, 100};  // canvas units
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the whole grid sits inside the padded rect
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void VisitFields(FieldVisitor& v) override;
    // Lays the children out now, in this object's current rect.
    void Apply();
    // Column and row of the child with index i among `count` laid-out children, counted from the left
    // and from the top.
    Vector2Int CellOf(int i, int count, Vector2 areaSize) const;
    Vector2Int GridSize(int count, Vector2 areaSize) const;

    void OnEnable() override { ++s_active; }
    void OnDisable() override { --s_active; }
    // Grids enabled on active objects now: without a display, the canvases are walked only for them.
    static int ActiveCount() { return s_active; }

private:
    static inline int s_active = 0;
};

// -------------------------------------------------------------------------------------- [graphics]

// Anything drawn in a canvas. Disabled graphics neither draw nor catch pointers.
class Graphic : public Component {
public:
    Graphic() { _receivesUpdates = false; }
    Color color = Color::White();
    bool raycastTarget = true;  // catches pointers (also when fully transparent)

    RectTransform* rectTransform() const;
    // Colour multiplier owned by a selectable (pressed / disabled tint); not saved.
    Color tint = Color::White();
    Color DrawColor() const;

    // Appends this graphic's triangles, laid out in `frame`.
    virtual void Populate(UIBatch& batch, const UIFrame& frame) = 0;
    // True when the screen point hits this graphic (its rect by default).
    virtual bool Raycast(Vector2 screen, const UIFrame& frame) const { return frame.ContainsScreenPoint(screen); }

protected:
    void VisitGraphicFields(FieldVisitor& v);
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Origin0, Origin1, Origin2, Origin3 };

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    const char* TypeName() const override { return kTypeName; }

    AssetRef<Sprite> sprite;  // empty: a plain coloured rect
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;     // 0..1; below 1 only the filled part is drawn
    bool fillClockwise = true;
    bool preserveAspect = false;

    void VisitFields(FieldVisitor& v) override;
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>(std::move(s)); }
    void Populate(UIBatch& batch, const UIFrame& frame) override;
};

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    const char* TypeName() const override { return kTypeName; }

    std::string text;
    AssetRef<Font> font{"fonts/DejaVuSans"};
    float fontSize = 32;  // canvas units; the look keeps it at 24 or more
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;     // break lines at the rect's width
    float lineSpacing = 1;
    bool richText = true;  // <color> tags (see Font::Layout)
    // A rim round every glyph, so a label stays readable over light and dark alike (a bar's fill and its
    // empty part); none while the width is 0.
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // canvas units

    void VisitFields(FieldVisitor& v) override;
    void Populate(UIBatch& batch, const UIFrame& frame) override;
    // Layout at the current rect (empty when no font is available).
    TextLayout Layout() const;
    float preferredWidth() const;

private:
    Font* ResolveFont() const;
    // The last layout drawn, reused while text, font and rect stay the same (labels rarely change).
    struct LayoutCache {
        const Font* font = nullptr;
        std::string text;
        float fontSize = 0, lineSpacing = 0;
        Vector2 size{-1, -1}, pivot{0, 0};
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false, richText = false;
        TextLayout layout;
    };
    mutable LayoutCache _cache;
};

// -------------------------------------------------------------------------------- [pointer events]

// One finger (or the mouse, as pointer 0) as the handlers see it.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};       // screen points
    Vector2 delta{0, 0};          // movement since the last event of this pointer
    Vector2 pressPosition{0, 0};  // where it went down
    bool dragging = false;
    Ref<GameObject> pointerPress;  // the object that took the down
    Ref<GameObject> hit;           // the topmost raycast target under the pointer now
};

// Components implement these to receive pointer events. Events go to the topmost raycast target
// under the pointer and bubble up to the nearest object (it or a parent) with a handler.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
// Sent to the object that took the down, wherever the pointer goes up.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
// Sent when the pointer goes down and up on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
// Every movement of a pointer that went down on the object, once it has moved past the drag threshold.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

// Routes every finger of Input (the mouse is pointer 0 while no finger 0 is down) to the UI each
// frame at frame start. Several fingers are tracked at once, each with its own pressed and dragged object.
class EventSystem {
public:
    // Pixels a pointer must move from where it went down before drag events start.
    static float dragThreshold();
    static void SetDragThreshold(float pixels);
    // The topmost raycast target under a screen point, or nothing.
    static GameObject* RaycastTopmost(Vector2 screen);
    // True while the pointer (any pointer for -1) is down on a UI raycast target.
    static bool IsPointerOverUI(int pointerId = -1);
    // Reads Input and dispatches (the UI system calls it; tests may call it between input changes).
    static void Process();
    // Forgets every tracked pointer without sending events.
    static void Reset();
    // A scene load: fingers that stay down press the new scene's control under them once the one they
    // held has gone (the UI system calls it).
    static void CarryPointers();
};

// ----------------------------------------------------------------------------------------- [widgets]

// Colours a button gives its target graphic (multiplied with the graphic's own colour).
struct ColorTint {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    void VisitFields(FieldVisitor& v);
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "Button";
    Button() { _receivesUpdates = false; }
    const char* TypeName() const override { return kTypeName; }

    bool interactable = true;
    ColorTint colors;
    Ref<Graphic> targetGraphic;  // empty: the graphic on this object
    MulticastEvent<> onClick;

    void VisitFields(FieldVisitor& v) override;
    void SetInteractable(bool value);
    bool isPressed() const { return _pressed; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    void ApplyTint();
    Graphic* Target() const;
    bool _pressed = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between min and max shown by a fill rect (its anchors follow the value) and an optional
// handle. Dragging on an interactable slider sets the value.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    static constexpr const char* kTypeName = "Slider";
    Slider() { _receivesUpdates = false; }
    const char* TypeName() const override { return kTypeName; }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    MulticastEvent<float> onValueChanged;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;

    float value() const { return _value; }
    // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float _value = 0;
};

// ----------------------------------------------------------------------------------------- [queries]

// Looks UI objects up by name for scripted input and tests.
class UIQuery {
public:
    // Screen rect (bounds) of the active UI object with that name under a canvas; when several match,
    // the topmost (last drawn) wins. A path "Parent/Child" matches the last names of the object's path.
    static std::optional<UIRect> FindScreenRect(std::string_view name);
    static std::optional<Vector2> FindScreenCenter(std::string_view name);
};

// ------------------------------------------------------------------------------------------ [set-up]

// Registers the UI system with the engine, the Sprite and Font loaders with Assets, the UI components
// with the component registry and the animated UI properties ("color", "alpha", "fillAmount",
// "anchoredPosition", "sizeDelta"). Idempotent; call it at start-up before loading scenes with canvases.
void InstallUI();

// The UI component types, for the component registry of templates and scenes.
using UIComponentFactory = std::function<std::unique_ptr<Component>()>;
void RegisterUIComponents(const std::function<void(const char* typeName, UIComponentFactory factory)>& add);
