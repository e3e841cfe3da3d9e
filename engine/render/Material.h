// Materials: how a surface looks. Asset files under assets/materials/ ("materials/Floor" reads
// assets/materials/Floor.json):
//
//   {"color": "#d8dce4" | [r, g, b, a],    default white
//    "texture": "textures/Stripes",         optional PNG, multiplied with the colour
//    "tiling": [x, y], "offset": [x, y],    texture coordinates = uv * tiling + offset (default 1,1 / 0,0)
//    "emission": "#ff8800" | [r, g, b],     added after lighting (default black: no glow)
//    "unlit": false,                        colour × texture + emission, no lighting
//    "transparent": false}                  blended with alpha, drawn after everything opaque
//
// A file that is missing or broken logs one line and loads as the default material, so the object
// still shows.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

class Material {
public:
    std::string name;
    Color color = Color::White();
    AssetRef<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};  // tiling
    Vector2 mainTextureOffset{0, 0};
    Color emissionColor = Color::Black();
    bool unlit = false;
    bool transparent = false;

    bool IsEmissive() const { return emissionColor.r > 0 || emissionColor.g > 0 || emissionColor.b > 0; }

    // A copy that can be changed without touching the original (a renderer's own material).
    std::shared_ptr<Material> Clone() const;

    // The light grey lit material used where none is given or a file is broken.
    static std::shared_ptr<Material> Default();
    // Parses material JSON; nothing and a message in `error` on bad data.
    static std::shared_ptr<Material> Parse(const std::string& text, const std::string& name, std::string* error);
    static void RegisterLoader();
};
