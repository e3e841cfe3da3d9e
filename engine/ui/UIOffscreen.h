// Internal to engine/ui: draws the UI alone into a private offscreen GL context and reads it back, so
// the UI's drawing can be checked without the 3D renderer (tests, UI snapshots).
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <vector>

// RGBA8 pixels of width × height, bottom row first, over `background`. Nothing when no GL context can
// be made (no video driver). Uses Input::screenSize() for layout, so set it to the same size first.
std::optional<std::vector<uint8_t>> RenderUIOffscreen(int width, int height, Color background);
