// Triangle meshes: the built-in primitives and meshes described in asset JSON.
//
// Built-in names (used as a mesh path, any letter case): "Cube" (1 unit), "Sphere" (diameter 1), "Cylinder" (height 2,
// diameter 1), "Capsule" (height 2, diameter 1), "Plane" (10 × 10 in XZ, facing +Y), "Quad" (1 × 1 in
// XY, facing −Z, i.e. towards a camera that looks along +Z). Any other path reads assets/<path>.json (or
// its entry in the build's mesh pack while the file is unchanged, engine/render/MeshPack.h):
//
//   {"vertices": [[x,y,z], ...], "normals": [[x,y,z], ...], "uv": [[u,v], ...],
//    "indices": [0,1,2, ...]}            or  "submeshes": [[0,1,2, ...], [...]]
//
// "normals" and "uv" are optional; without normals every triangle is shaded flat. Triangles wind
// clockwise seen from their front (left-handed world).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct MeshVertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0, 0};
};

class Mesh {
public:
    Mesh() = default;
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::vector<uint32_t>> submeshes);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return _name; }
    const std::vector<MeshVertex>& vertices() const { return _vertices; }
    const std::vector<std::vector<uint32_t>>& submeshes() const { return _submeshes; }
    int subMeshCount() const { return static_cast<int>(_submeshes.size()); }
    const Bounds& bounds() const { return _bounds; }
    // Whether the three corners of every triangle of the submesh share one uv, so each triangle shows a
    // single texel (the rooms' palette meshes). False for a submesh that does not exist.
    bool OneUvPerTriangle(int submesh) const {
        return submesh >= 0 && submesh < int(_oneUvPerTriangle.size()) && _oneUvPerTriangle[size_t(submesh)];
    }

    // Coarser stand-ins for the mesh when it is small on screen: each is drawn while the mesh's radius on
    // screen is below `belowPixels`. The round built-in primitives have them.
    struct Coarser {
        float belowPixels;
        std::shared_ptr<Mesh> mesh;
    };
    void SetCoarser(std::vector<Coarser> coarser);
    // The mesh to draw at a radius of `pixels` on screen: this one or its coarsest stand-in that still fits.
    Mesh& ForScreenRadius(float pixels);

    // The built-in mesh of that name, or nullptr.
    static std::shared_ptr<Mesh> BuiltIn(const std::string& name);
    // Parses mesh JSON; nothing and a message in `error` when it is not a valid mesh.
    static std::shared_ptr<Mesh> Parse(const std::string& text, const std::string& name, std::string* error);
    // Registers the asset loader (built-in names first, then JSON files; a broken file logs and falls
    // back to the cube so the object stays visible).
    static void RegisterLoader();

    // GL buffers for the current context, made on first use (render module internals).
    struct GpuBuffers {
        unsigned vertexBuffer = 0, indexBuffer = 0;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // per submesh: first index, count
        uint32_t generation = 0;
    };
    const GpuBuffers& Upload();

private:
    void ComputeBounds();
    void ComputeUvKinds();
    std::string _name;
    std::vector<MeshVertex> _vertices;
    std::vector<std::vector<uint32_t>> _submeshes;
    Bounds _bounds;
    std::vector<bool> _oneUvPerTriangle;  // per submesh
    std::vector<Coarser> _coarser;          // finest first
    GpuBuffers _gpu;
};
