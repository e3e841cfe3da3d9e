// The render module in one include, its installation and its frame hook.
//
// Frame order: the render system (an EngineSystem of Order RenderSystem::kOrder) draws the 3D scene in
// OnRender into the display's view framebuffer: clear to the camera's background colour (or, in a
// still frame, restore the kept picture of what stands still: SetSceneKeeping), opaque objects
// (instanced by mesh and material, static batches as one call each), lines, then transparent objects
// back to front. It never presents; the app calls Display::Present() after Engine::Step.
//
// Overlay pass: a system with a higher Order (the UI) runs its OnRender right after and finds the view
// framebuffer bound with a viewport covering Display::ViewSize(). It must set its own GL state (blend,
// depth, culling); the 3D pass leaves depth testing and back-face culling on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/Texture.h"

struct RenderComponentType {
    const char* typeName;
    std::unique_ptr<Component> (*create)();
};
// The render components with their type names, for the component registry of the template loader.
std::vector<RenderComponentType> RegisterRenderComponents();

class RenderSystem {
public:
    static constexpr int kOrder = 1000;
    // Registers the asset loaders of Material, Mesh and Texture and the animated properties of the
    // render components ("color", "alpha", "emission" of a renderer; "color", "intensity" of a light),
    // and hooks the render system into the frame. Safe to call again. The loaders work without a display
    // (drawing needs one).
    static void Install();
    static void Uninstall();
    // Draws the scene now into the view framebuffer (what OnRender does; benchmarks call it directly).
    static void RenderFrame();

    struct FrameStats {
        int drawCalls = 0;
        int instances = 0;       // objects drawn through instanced calls
        int batchedObjects = 0;  // objects drawn inside static batches
        int64_t triangles = 0;   // of every draw, instances counted
        int keptObjects = 0;     // objects shown from the kept picture of the still scene, not drawn
        bool sceneKept = false;  // the frame started from the kept picture
        bool sceneKeptMade = false;  // the frame made a new kept picture
    };

    // Still frames start from a kept picture of what stands still. While the camera, the lights and
    // the view size stay the same, the opaque objects unchanged for 30 drawn frames are drawn once into
    // a kept copy of the view (colour and depth); each frame starts from that copy and draws only the
    // rest (what moves or changes, transparent objects, lines). A change to anything in the picture
    // ends it in the frame of the change. Auto (the default): on where the drawing runs on the CPU
    // (Display::IsSoftwareRenderer), off on a GPU, where drawing is cheap and each copy of the view
    // costs memory bandwidth. Multisampled views never keep a picture. The environment variable
    // GEARKEEP_KEEP_SCENE=on|off|auto sets the mode when the render system is installed.
    enum class SceneKeeping { Auto, On, Off };
    static void SetSceneKeeping(SceneKeeping mode);
    static SceneKeeping SceneKeepingMode();
    static FrameStats LastFrameStats();
};
