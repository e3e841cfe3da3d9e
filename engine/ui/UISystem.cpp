// The UI engine system: canvas list, draw-order traversal, drawing, name lookup and registration.
#include "engine/ui/UISystem.h"

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

#include <algorithm>

UISystem& UISystem::Get() {
    // Never destroyed: the engine's system list may outlive any static destructor order.
    static UISystem* instance = [] {
        auto* s = new UISystem();
        Engine::AddSystem(s);
        return s;
    }();
    return *instance;
}

namespace {
// Animated UI values: "color" (4) and "alpha" (1) of every graphic on the object, "fillAmount" (1) of
// its images, "anchoredPosition" and "sizeDelta" (2) of its rect.
template <class T, class Apply>
AnimationProperties::Binder BindAll(Apply apply) {
    return [apply](GameObject& go) -> AnimationProperties::Setter {
        std::vector<Ref<T>> targets;
        for (T* t : go.GetComponents<T>()) targets.emplace_back(t);
        if (targets.empty()) return {};
        return [targets, apply](const float* v) {
            for (auto& ref : targets)
                if (T* t = ref.get()) apply(*t, v);
        };
    };
}

void RegisterAnimatedProperties() {
    AnimationProperties::Register("color", 4, BindAll<Graphic>([](Graphic& g, const float* v) { g.color = Color(v[0], v[1], v[2], v[3]); }));
    AnimationProperties::Register("alpha", 1, BindAll<Graphic>([](Graphic& g, const float* v) { g.color.a = v[0]; }));
    AnimationProperties::Register("fillAmount", 1, BindAll<Image>([](Image& i, const float* v) { i.fillAmount = v[0]; }));
    AnimationProperties::Register("anchoredPosition", 2,
                                  BindAll<RectTransform>([](RectTransform& r, const float* v) { r.anchoredPosition = {v[0], v[1]}; }));
    AnimationProperties::Register("sizeDelta", 2, BindAll<RectTransform>([](RectTransform& r, const float* v) { r.sizeDelta = {v[0], v[1]}; }));
}
}  // namespace

void InstallUI() {
    static bool installed = false;
    UISystem::Get();
    if (installed) return;
    installed = true;
    Assets::RegisterLoader<Sprite>([](const std::string& path) { return Sprite::Load(path); });
    // Its pixels, and the driver's copy with its mip levels once it is drawn.
    Assets::RegisterSizer<Sprite>([](const Sprite& sprite) { return size_t(sprite.width()) * size_t(sprite.height()) * 4 * 7 / 3; });
    Assets::RegisterLoader<Font>([](const std::string& path) { return Font::Load(path); });
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<Joystick>();
    ComponentRegistry::Register<GridLayoutGroup>();
    InstallAnimation();  // the property hook must exist before we add to it
    RegisterAnimatedProperties();
}

void UISystem::AddCanvas(Canvas* canvas) {
    RemoveCanvas(canvas);
    _canvases.emplace_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UISystem::SortedCanvases() {
    std::vector<Canvas*> out;
    for (auto& ref : _canvases) {
        Canvas* c = ref.get();
        if (!c || c->isWorldSpace() || !c->isActiveAndEnabled() || c->gameObject()->IsDestroyPending() || !c->isRootCanvas()) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial() < b->enableSerial();
    });
    return out;
}

std::vector<Canvas*> UISystem::WorldCanvases(const Vector3& eye) {
    std::vector<std::pair<float, Canvas*>> found;
    for (auto& ref : _canvases) {
        Canvas* c = ref.get();
        if (!c || !c->isWorldSpace() || !c->isActiveAndEnabled() || c->gameObject()->IsDestroyPending() || !c->isRootCanvas()) continue;
        found.push_back({VectorMath::Distance(c->transform()->position(), eye), c});
    }
    // No depth writes inside a canvas (its layers are painted in order), so overlapping canvases need
    // painting back to front.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
        return a.second->enableSerial() < b.second->enableSerial();
    });
    std::vector<Canvas*> out;
    for (auto& [distance, c] : found) out.push_back(c);
    return out;
}

void UISystem::Visit(Transform* t, const UIFrame& parentFrame, const Visitor& visit) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy() || go->IsDestroyPending()) return;
    UIFrame frame = parentFrame;
    if (auto* rt = go->GetComponent<RectTransform>()) frame = rt->FrameIn(parentFrame);
    if (auto* grid = go->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->Apply();
    visit(*go, frame);
    // Copy: a visitor may not change the hierarchy, but a destroyed child must not invalidate the loop.
    std::vector<Transform*> children = t->children();
    for (Transform* child : children) Visit(child, frame, visit);
}

void UISystem::ForEachInCanvas(Canvas& canvas, const Visitor& visit) {
    GameObject* root = canvas.gameObject();
    UIFrame frame = canvas.RootFrame();
    if (auto* grid = root->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->Apply();
    visit(*root, frame);
    std::vector<Transform*> children = root->transform()->children();
    for (Transform* child : children) Visit(child, frame, visit);
}

void UISystem::ForEachInDrawOrder(const Visitor& visit) {
    for (Canvas* canvas : SortedCanvases()) ForEachInCanvas(*canvas, visit);
}

namespace {
void Fill(UIBatch& batch, GameObject& go, const UIFrame& frame) {
    // Invisible touch areas still catch pointers but cost no fill.
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled() && g->DrawColor().a > 0) g->Populate(batch, frame);
}
}  // namespace

void UISystem::BuildBatch(UIBatch& batch) {
    batch.Clear();
    ForEachInDrawOrder([&](GameObject& go, const UIFrame& frame) { Fill(batch, go, frame); });
}

void UISystem::BuildCanvasBatch(Canvas& canvas, UIBatch& batch) {
    batch.Clear();
    ForEachInCanvas(canvas, [&](GameObject& go, const UIFrame& frame) { Fill(batch, go, frame); });
}

void UISystem::OnFrameStart() { EventSystem::Process(); }

void UISystem::OnSceneLoaded(Scene&) { EventSystem::CarryPointers(); }

void UISystem::OnReset() {
    EventSystem::Reset();
    _canvases.clear();
}

void UISystem::OnRender() {
    if (_canvases.empty()) return;
    // Without a GL context nothing can be drawn: only the layouts are brought up to date (grids place
    // their cells while the canvases are walked), the vertex batches are not built. With no grid in
    // sight there is nothing to bring up to date, and the walk over a HUD's hundreds of objects is
    // skipped.
    if (!SDL_GL_GetCurrentContext()) {
        if (GridLayoutGroup::ActiveCount() > 0) ForEachInDrawOrder([](GameObject&, const UIFrame&) {});
        return;
    }
    bool drawn = false;
    // World canvases go through the camera that drew the picture, so they sit where the scene is.
    if (Camera* camera = Camera::main(); camera && Display::IsOpen()) {
        Vector2Int view = Display::ViewSize();
        if (view.x > 0 && view.y > 0) {
            Matrix4x4 viewProjection = camera->projectionMatrix(float(view.x) / float(view.y)) * camera->worldToCameraMatrix();
            for (Canvas* canvas : WorldCanvases(camera->transform()->position())) {
                BuildCanvasBatch(*canvas, _batch);
                if (!_batch.commands.empty()) drawn |= DrawUIBatch(_batch, viewProjection * canvas->planeToWorldMatrix(), true);
            }
        }
    }
    BuildBatch(_batch);
    if (!_batch.commands.empty()) drawn |= DrawUIOverlay(_batch, Input::screenSize());
    if (drawn) ++_framesDrawn;
}

// ------------------------------------------------------------------------------------------ UIQuery

namespace {
bool PathMatches(GameObject& go, std::string_view path) {
    const Transform* t = go.transform();
    while (!path.empty()) {
        if (!t) return false;
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (t->gameObject()->name != last) return false;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
        t = t->parent();
    }
    return true;
}
}  // namespace

std::optional<UIRect> UIQuery::FindScreenRect(std::string_view name) {
    // Topmost wins: keep the last match in draw order.
    std::optional<UIRect> found;
    UISystem::Get().ForEachInDrawOrder([&](GameObject& go, const UIFrame& frame) {
        if (PathMatches(go, name)) found = frame.ScreenBounds();
    });
    return found;
}

std::optional<Vector2> UIQuery::FindScreenCenter(std::string_view name) {
    auto rect = FindScreenRect(name);
    if (!rect) return std::nullopt;
    return rect->center();
}

// -------------------------------------------------------------------------------------- Registration

void RegisterUIComponents(const std::function<void(const char*, UIComponentFactory)>& add) {
    add(RectTransform::kTypeName, [] { return std::make_unique<RectTransform>(); });
    add(Canvas::kTypeName, [] { return std::make_unique<Canvas>(); });
    add(Image::kTypeName, [] { return std::make_unique<Image>(); });
    add(Text::kTypeName, [] { return std::make_unique<Text>(); });
    add(Button::kTypeName, [] { return std::make_unique<Button>(); });
    add(Slider::kTypeName, [] { return std::make_unique<Slider>(); });
    add(Joystick::kTypeName, [] { return std::make_unique<Joystick>(); });
    add(GridLayoutGroup::kTypeName, [] { return std::make_unique<GridLayoutGroup>(); });
}
