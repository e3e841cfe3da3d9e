#include "TemplateFixture.h"

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"
#include "game/persistence/LevelObjects.h"

void InstallTemplateLoaders() {
    RenderSystem::Install();
    InstallAnimation();
    // Templates with a sound of their own (the floor button's click) need the clip loader; no device, so
    // a machine without sound logs nothing that reads as a complaint about a template.
    if (!Audio::deviceOpen()) {
        AudioSettings silent;
        silent.silent = true;
        Audio::Open(silent);
    }
    SceneData::Install();
    // The range terminal names the range canvas, a UI template.
    InstallUI();
}

namespace {
struct SlotCollector {
    std::vector<TemplateFixture::Slot>* out;
    void Field(const char* name, TemplateRef& ref) {
        const std::string& path = ref.path();
        if (path.rfind("templates/actors/", 0) == 0 || path.rfind("templates/items/", 0) == 0) out->push_back({name, path});
    }
};
}  // namespace

std::vector<TemplateFixture::Slot> TemplateFixture::OwnSlots() {
    std::vector<Slot> out;
    auto catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
    if (!catalogue) return out;
    SlotCollector collector{&out};
    catalogue->Visit(collector);
    return out;
}
