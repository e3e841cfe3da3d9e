/*
 * Puts one shared material on a serialized list of renderers; a null material changes nothing, and
 * empty references are skipped.
 */
#include "game/rooms/RoomWallMaterialChanger.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(RoomWallMaterialChanger);

void RoomWallMaterialChanger::SetMaterial(const std::shared_ptr<Material>& newMaterial) {
    if (!newMaterial) return;
    for (auto& ref : _meshRenderersToChange)
        if (auto* renderer = ref.get()) renderer->SetSharedMaterial(newMaterial);
}
