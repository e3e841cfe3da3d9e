// Colours a room's walls with the theme material chosen by the level builder.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"

class RoomWallMaterialChanger : public Component {
public:
    static constexpr const char* kTypeName = "RoomWallMaterialChanger";

    void VisitFields(FieldVisitor& v) override { v.Field("_meshRenderersToChange", _meshRenderersToChange); }

    void SetMaterial(const std::shared_ptr<Material>& newMaterial);

private:
    std::vector<Ref<MeshRenderer>> _meshRenderersToChange;
};
