// What every renderer (MeshRenderer, LineRenderer) offers, so code can hold "a renderer" and change
// its material without knowing which kind it is.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

class Renderer : public Component {
public:
    // The first material (shared with every renderer that uses the same asset); nullptr when none.
    virtual Material* sharedMaterial() const = 0;
    // This renderer's own copy of its first material, made on first call; changing it touches no other
    // object. With no material, a copy of the default material is made.
    virtual Material* material() = 0;
    // Replaces the first material.
    virtual void SetSharedMaterial(std::shared_ptr<Material> m) = 0;
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
};
