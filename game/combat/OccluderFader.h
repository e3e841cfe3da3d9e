// Fades what stands between the game camera and the player (a near wall, a door frame, a tall prop)
// while it hides the player, and brings it back once it no longer does. On the camera, next to its
// CameraFollowTo; the camera itself moves as before.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"

class Material;
class MeshRenderer;

class OccluderFader : public Component {
public:
    static constexpr const char* kTypeName = "OccluderFader";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_objectNameToShow", _objectNameToShow);  // the object kept in sight, found by name
        v.Field("_fadedAlpha", _fadedAlpha);              // opacity of what hides it, 0..1, default 0.3
    }

    void LateUpdate() override;
    void OnDisable() override;

    // Renderers faded now (tests).
    int FadedCount() const { return static_cast<int>(_faded.size()); }
    bool IsFaded(const MeshRenderer* renderer) const;

private:
    struct Faded {
        Ref<MeshRenderer> renderer;
        std::vector<std::shared_ptr<Material>> materials;  // as they were
        bool seen = false;                                 // still in the way this frame
    };

    void CollectCandidates();
    std::shared_ptr<Material> FadedCopy(const std::shared_ptr<Material>& original);
    void Restore(Faded& faded);

    std::string _objectNameToShow = "Player";
    float _fadedAlpha = 0.3f;
    Ref<GameObject> _target;
    struct Candidate {
        Ref<MeshRenderer> renderer;
        // Its box as last worked out, for the transform version and mesh it had then: the room's walls
        // and props stand still, and working out every box every frame was most of this component's cost.
        uint64_t version = 0;
        const void* mesh = nullptr;
        Bounds box;
    };
    std::vector<Candidate> _candidates;
    float _collectedAt = -1;
    std::vector<Faded> _faded;
    // One faded copy per material, shared by every renderer faded with it (they still draw together).
    // By original: the original is held too, so its address cannot come back as another material's.
    std::map<const Material*, std::pair<std::shared_ptr<Material>, std::shared_ptr<Material>>> _fadedMaterials;
};
