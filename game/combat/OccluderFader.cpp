#include "game/combat/OccluderFader.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(OccluderFader);

namespace {

constexpr float kRecollectSeconds = 0.5f;  // new level objects are picked up this often
// The segments run from the camera to points of the player's body; the last stretch near the player
// is left out, so what the player stands on or right beside does not count as hiding it.
constexpr float kBodyHeights[] = {0.25f, 0.85f};
constexpr float kNearPlayer = 0.45f;

// Slab test of the segment from `a` to `b` against the box.
bool SegmentHitsBox(const Vector3& a, const Vector3& b, const Bounds& box) {
    Vector3 lo = box.min(), hi = box.max();
    Vector3 d = b - a;
    float enter = 0, exit = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-7f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis], t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return true;
}

bool IsUnder(const GameObject* object, const GameObject* root) {
    for (const Transform* t = object->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

}  // namespace

bool OccluderFader::IsFaded(const MeshRenderer* renderer) const {
    return std::any_of(_faded.begin(), _faded.end(), [&](const Faded& f) { return f.renderer.get() == renderer; });
}

void OccluderFader::CollectCandidates() {
    // The boxes already worked out are kept: the walls and props of a room stay where they are between
    // two collections. Both lists are in the scene's order, so the previous one is searched onwards.
    std::vector<Candidate> previous = std::move(_candidates);
    _candidates.clear();
    size_t searchFrom = 0;
    GameObject* target = _target.get();
    for (MeshRenderer* renderer : FindObjectsOfType<MeshRenderer>()) {
        GameObject& object = *renderer->gameObject();
        // The player's own model, and the actors and drops that come and go, are never faded (a drop
        // lies flat on the floor and cannot hide the player; a busy room holds hundreds of them).
        if (object.tag == "Enemy") continue;
        const std::string& rootTag = object.transform()->root()->gameObject()->tag;
        if (rootTag == "Enemy" || rootTag == "Drop") continue;
        if (target && IsUnder(&object, target)) continue;
        Candidate candidate;
        candidate.renderer.Reset(renderer);
        for (size_t k = searchFrom; k < previous.size(); ++k)
            if (previous[k].renderer.get() == renderer) {
                candidate = std::move(previous[k]);
                searchFrom = k + 1;
                break;
            }
        _candidates.push_back(std::move(candidate));
    }
    _collectedAt = Time::time();
}

std::shared_ptr<Material> OccluderFader::FadedCopy(const std::shared_ptr<Material>& original) {
    const Material* key = original ? original.get() : nullptr;
    auto it = _fadedMaterials.find(key);
    if (it != _fadedMaterials.end()) return it->second.second;
    std::shared_ptr<Material> copy = original ? original->Clone() : Material::Default()->Clone();
    copy->transparent = true;
    copy->color.a *= _fadedAlpha;
    _fadedMaterials[key] = {original, copy};
    return copy;
}

void OccluderFader::Restore(Faded& faded) {
    if (MeshRenderer* renderer = faded.renderer.get()) renderer->SetSharedMaterials(faded.materials);
}

void OccluderFader::LateUpdate() {
    if (!_target) {
        _target = GameObject::Find(_objectNameToShow);
        if (!_target) return;
        _collectedAt = -1;
    }
    if (_collectedAt < 0 || Time::time() - _collectedAt >= kRecollectSeconds) CollectCandidates();

    GameObject* target = _target.get();
    Vector3 eye = transform()->position();
    Vector3 feet = target->transform()->position();
    struct Segment {
        Vector3 from, to;
    };
    Segment segments[std::size(kBodyHeights)];
    for (size_t i = 0; i < std::size(kBodyHeights); ++i) {
        Vector3 point = feet + Vector3(0, kBodyHeights[i], 0);
        Vector3 toEye = eye - point;
        float length = VectorMath::Magnitude(toEye);
        segments[i] = {eye, length > kNearPlayer ? point + toEye * (kNearPlayer / length) : eye};
    }

    for (Faded& f : _faded) f.seen = false;
    for (Candidate& candidate : _candidates) {
        MeshRenderer* renderer = candidate.renderer.get();
        if (!renderer || !renderer->gameObject()->activeInHierarchy() || !renderer->enabled()) continue;
        const uint64_t version = renderer->transform()->version();
        if (version != candidate.version || renderer->mesh.get() != candidate.mesh) {
            candidate.box = renderer->bounds();
            candidate.version = version;
            candidate.mesh = renderer->mesh.get();
        }
        const Bounds& box = candidate.box;
        bool hides = false;
        for (const Segment& s : segments) hides = hides || SegmentHitsBox(s.from, s.to, box);
        if (!hides) continue;
        auto it = std::find_if(_faded.begin(), _faded.end(), [&](const Faded& f) { return f.renderer.get() == renderer; });
        if (it != _faded.end()) {
            it->seen = true;
            continue;
        }
        Faded f{Ref<MeshRenderer>(renderer), renderer->sharedMaterials(), true};
        std::vector<std::shared_ptr<Material>> faded;
        faded.reserve(f.materials.size());
        for (const auto& m : f.materials) faded.push_back(FadedCopy(m));
        if (faded.empty()) faded.push_back(FadedCopy(nullptr));
        renderer->SetSharedMaterials(std::move(faded));
        _faded.push_back(std::move(f));
    }
    for (Faded& f : _faded)
        if (!f.seen) Restore(f);
    _faded.erase(std::remove_if(_faded.begin(), _faded.end(), [](const Faded& f) { return !f.seen || !f.renderer; }),
                 _faded.end());
}

void OccluderFader::OnDisable() {
    for (Faded& f : _faded) Restore(f);
    _faded.clear();
}
