// Internal to engine/ui: the engine system that runs pointer events at frame start and draws every
// canvas after the 3D pass.
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIBatch.h"

#include <functional>
#include <vector>

class UISystem final : public EngineSystem {
public:
    static UISystem& Get();

    // After the 3D renderer, so the UI is drawn over it.
    int Order() const override { return RenderSystem::kOrder + 100; }
    void OnFrameStart() override;
    void OnSceneLoaded(Scene& scene) override;
    void OnRender() override;
    // Engine::Reset: tracked pointers and canvases belong to the old run.
    void OnReset() override;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    int NextCanvasSerial() { return ++_canvasSerial; }
    // Root overlay canvases that are active and enabled, bottom first.
    std::vector<Canvas*> SortedCanvases();
    // Root world-space canvases that are active and enabled, farthest from `eye` first.
    std::vector<Canvas*> WorldCanvases(const Vector3& eye);

    // Visits every active UI object of the root overlay canvases in draw order (bottom first) with its
    // frame (screen points).
    using Visitor = std::function<void(GameObject& object, const UIFrame& frame)>;
    void ForEachInDrawOrder(const Visitor& visit);
    // The same for one root canvas (a world canvas's frames are in its plane's units).
    void ForEachInCanvas(Canvas& canvas, const Visitor& visit);

    // Fills the batch with every overlay canvas (the renderer draws it; tests read it).
    void BuildBatch(UIBatch& batch);
    // Fills the batch with one canvas, in its frame's units.
    void BuildCanvasBatch(Canvas& canvas, UIBatch& batch);
    // Frames drawn into a GL context so far (0 while headless without GL).
    int framesDrawn() const { return _framesDrawn; }

private:
    UISystem() = default;
    void Visit(Transform* t, const UIFrame& parentFrame, const Visitor& visit);
    std::vector<Ref<Canvas>> _canvases;
    int _canvasSerial = 0;
    UIBatch _batch;
    int _framesDrawn = 0;
};
