// A polyline drawn as a camera-facing ribbon. Texture u runs from 0 at the first point to 1 at the last
// (so tiling x repeats the texture along the line); v runs across it. Lines are unlit: colour × texture
// + emission, blended when the material is transparent.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class LineRenderer final : public Renderer {
public:
    static constexpr const char* kTypeName = "LineRenderer";
    const char* TypeName() const override { return kTypeName; }
    LineRenderer();
    ~LineRenderer() override;

    std::vector<Vector3> positions;
    float startWidth = 0.1f;    // units
    float endWidth = 0.1f;      // units
    bool useWorldSpace = true;  // false: positions are in this object's local space

    void VisitFields(FieldVisitor& v) override {
        v.Field("positions", positions);
        v.Field("startWidth", startWidth);
        v.Field("endWidth", endWidth);
        v.Field("useWorldSpace", useWorldSpace);
        v.Field("material", _material);
    }

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
    // Out-of-range indices log an error and change nothing.
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;

    Material* sharedMaterial() const override { return _material.get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m) override {
        _material = AssetRef<Material>(std::move(m));
        _ownsMaterial = false;
    }
    // This line's own copy of its material (made on first call), e.g. to scroll the texture offset.
    Material* material() override;

    void OnEnable() override;
    void OnDisable() override;
    uint64_t _serial = 0;

private:
    AssetRef<Material> _material;
    bool _ownsMaterial = false;
};
