// Scene-wide lighting. Every scene starts with these defaults (they are reset before a scene is built);
// scene code changes them for the life of the scene, e.g. a dark room sets ambientIntensity 0.1.
#pragma once

#include "engine/core/Math.h"

class RenderSettings {
public:
    static inline Color ambientLight{0.42f, 0.44f, 0.5f, 1};  // ambient colour
    static inline float ambientIntensity = 1;                 // multiplier of ambientLight
    // Kept for scene code that sets them; the flat-shaded look has no reflections to scale.
    static inline float reflectionIntensity = 1;
    static inline int reflectionBounces = 1;

    static void Reset();
};
