// Draws a mesh with a list of materials: material i colours submesh i. With no material at all the mesh
// shows in the default material.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class MeshRenderer final : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    const char* TypeName() const override { return kTypeName; }
    MeshRenderer();
    ~MeshRenderer() override;

    AssetRef<Mesh> mesh;  // a built-in name ("Cube") or a mesh asset path

    void VisitFields(FieldVisitor& v) override {
        v.Field("mesh", mesh);
        v.Field("materials", _materials);  // list of material asset paths
    }

    Material* sharedMaterial() const override;
    Material* material() override;
    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    // Replaces the first material (the list grows to one if it was empty).
    void SetSharedMaterial(std::shared_ptr<Material> m) override;
    // Replaces the material at `index`; out-of-range indices log an error and change nothing.
    void SetSharedMaterial(int index, std::shared_ptr<Material> m);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    int materialCount() const { return static_cast<int>(_materials.size()); }

    // World-space bounding box of the mesh.
    Bounds bounds() const;
    // True while the renderer is drawn as part of a static batch.
    bool isPartOfStaticBatch() const { return _staticBatch != 0; }

    void OnEnable() override;
    void OnDisable() override;

    // Render module internals.
    uint64_t materialsVersion() const { return _materialsVersion; }
    const std::vector<AssetRef<Material>>& materialRefs() const { return _materials; }
    int _staticBatch = 0;  // id of the static batch drawing this renderer, 0 when drawn on its own
    uint64_t _serial = 0;  // creation order
    // What the renderer showed when it was last drawn, and for how many drawn frames in a row it has
    // shown just that: the render system keeps a picture of what stands still (RenderSystem::SetSceneKeeping).
    struct DrawnLook {
        const Material* material;
        Color color, emission;
        Vector2 scale, offset;
        const Texture* texture;
        uint64_t textureVersion;
        TextureWrap wrap;
        bool filterLinear, unlit, transparent;
        bool operator==(const DrawnLook&) const = default;
    };
    Matrix4x4 _drawnModel{0};
    const Mesh* _drawnMesh = nullptr;
    std::vector<DrawnLook> _drawnLooks;
    uint32_t _stillFrames = 0;
    uint64_t _keptIn = 0;  // the kept picture that shows it, 0 when none

private:
    std::vector<AssetRef<Material>> _materials;
    uint64_t _materialsVersion = 1;
    bool _ownsFirstMaterial = false;  // material() made the first entry as this renderer's copy
};
