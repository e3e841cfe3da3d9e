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
    void OnRender() override;
    // Engine::Reset: tracked pointers and canvases belong to the old run.
    void OnReset() override;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    int NextCanvasSerial() { return ++_canvasSerial; }
    // Root canvases that are active and enabled, bottom first.
    std::vector<Canvas*> SortedCanvases();

    // Visits every active UI object of the root canvases in draw order (bottom first) with its frame.
    using Visitor = std::function<void(GameObject& object, const UIFrame& frame)>;
    void ForEachInDrawOrder(const Visitor& visit);

    // Fills the batch with every canvas (the renderer draws it; tests read it).
    void BuildBatch(UIBatch& batch);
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
