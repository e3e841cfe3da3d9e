// The level editor's palettes: fixed, ordered lists of the object types a designer steps through, one
// list per palette key. Light on purpose, so tests and tools can read the lists without the editor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/persistence/PersistenceTypes.h"

enum class ArrayObjectsType : int32_t {
    Default = 1,
    Storehouse = 2,
    Hall = 3,
    Garden = 4,
    Buttons = 5,  // no palette and no key of its own
    Boxes = 6,
    Enemies = 7,
    Puzzles = 8,
    Chests = 9,
    ShootingRange = 10,
    FloorCubes = 11,
    FloorPuzzleCubes = 12,
};

// The palette's entries in order; empty for Buttons and for values outside the enumeration.
std::span<const LevelObjectType> PaletteEntries(ArrayObjectsType palette);
// "Default", "Storehouse", …; "" for a value outside the enumeration.
std::string_view ArrayObjectsTypeName(ArrayObjectsType palette);
