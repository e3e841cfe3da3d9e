/*
 * Holds the fixed lists behind the level editor's palettes and maps a palette key either to its
 * list or to its name. The lists are compile-time arrays private to this source, and callers get a
 * read-only view of them, so nothing is copied or allocated and no state changes between calls.
 * Both lookups are plain switches that can be called in any order. The order inside a list is part
 * of the data, because callers receive the entries exactly as written here. Adding a palette means
 * a new enumerator in the header, a list here, and a case in both switches.
 */
#include "game/tools/LevelEditorPalettes.h"

#include <array>

namespace {
using T = LevelObjectType;

// FloorHole is in the default palette twice, as the designers have it.
constexpr std::array kDefault{T::None,
                              T::FloorHole,
                              T::LowBlock,
                              T::LowBlockWide,
                              T::BlockSide,
                              T::BlockCorner,
                              T::BlockCenter,
                              T::LiftHorizontal,
                              T::FloorHole,
                              T::Heal,
                              T::ElectricGenerator,
                              T::ElectricGeneratorWithoutTerminal,
                              T::BridgeHorizontal,
                              T::BombShop,
                              T::MedicineShop,
                              T::HeartsShop,
                              T::FishFeedShop,
                              T::Teleport,
                              T::Stairs,
                              T::InfoTerminal1,
                              T::InfoTerminal2,
                              T::InfoTerminal3,
                              T::InfoTerminal4,
                              T::InfoTerminal5,
                              T::InfoTerminal6,
                              T::InfoTerminalHintGoBack,
                              T::InfoTerminalWeaponColorChangerMain,
                              T::InfoTerminalWeaponColorChanger1,
                              T::InfoTerminalWeaponColorChanger2,
                              T::InfoTerminalWeaponColorChanger3,
                              T::InfoTerminalRateUs,
                              T::Workbench,
                              T::MapTable,
                              T::Aquarium,
                              T::TutorialDoorOpener,
                              T::SpawnPoint,
                              T::ActivatableFloorHidden1,
                              T::ActivatableFloorHidden2};
// The element type and length of each list are deduced from its braces, so an entry can be added
// or removed without touching a count. Deduction needs at least one entry and the same type
// throughout, which is why an empty palette has no array and is handled in the switch instead.
constexpr std::array kStorehouse{T::Shelf, T::ShelfWide};
constexpr std::array kHall{T::Cola, T::Hologram};
constexpr std::array kGarden{T::TreeSmall, T::Grass, T::GrassWide};
constexpr std::array kBoxes{T::Box};
// Bosses, the final boss's computer, turrets and the laser share this list with the ordinary
// enemies. Inserting an entry in the middle shifts the position of everything after it, so code
// that remembers a position rather than a type would land on a different object.
constexpr std::array kEnemies{T::EnemyMelee, T::EnemyMoveLineAndShot, T::EnemySaw, T::EnemyMeleeJump, T::EnemyFlying, T::Boss1,
                              T::Boss2,      T::Boss3,                T::Boss4,    T::Boss5,          T::Boss6,      T::Boss7,
                              T::BossFinal,  T::FinalBossComputer,    T::Turret,   T::HiddenTurret,   T::Laser};
constexpr std::array kPuzzles{T::LevelButton1,
                              T::LevelButton2,
                              T::LevelButton3,
                              T::LevelButtonUnhided,
                              T::LevelButtonOnHighBlock,
                              T::PuzzleBall,
                              T::PuzzleFloor,
                              T::FloorButton,
                              T::LogicMachine1,
                              T::LogicMachine2,
                              T::LogicMachine3,
                              T::PuzzleActivatableColumnActive,
                              T::PuzzleActivatableColumnDisabled};
constexpr std::array kChests{T::ChestSword,       T::ChestSword3,      T::ChestPistol,       T::ChestPistol3,
                             T::ChestSilverKey,   T::ChestGoldKey,     T::ChestMoney50,      T::ChestMoney100,
                             T::ChestHeart,       T::ChestPersonalMap, T::ChestPersonalTeleportRecipe,
                             T::ChestRocketBoots, T::ChestBackpackRecipe};
constexpr std::array kShootingRange{T::ShootingRangeTerminal,       T::ShootingRangeTargetSpawner1, T::ShootingRangeTargetSpawner2,
                                    T::ShootingRangeTargetSpawner3, T::ShootingRangeTargetSpawnerShort,
                                    T::ShootingRangeTable,          T::ShootingRangeTableShort,     T::ShootingRangeEndArea};
constexpr std::array kFloorCubes{T::FloorCube1, T::FloorCube2, T::FloorCube3, T::FloorCube4,  T::FloorCube5, T::FloorCube6,
                                 T::FloorCube7, T::FloorCube8, T::FloorCube9, T::FloorCube10, T::FloorCube11};
constexpr std::array kFloorPuzzleCubes{T::FloorPuzzleCube1, T::FloorPuzzleCube2, T::FloorPuzzleCube3, T::FloorPuzzleCube4,
                                       T::FloorPuzzleCube5, T::FloorPuzzleCube6, T::FloorPuzzleCube7, T::FloorPuzzleCube8,
                                       T::FloorPuzzleCube9, T::FloorPuzzleCube10};
}  // namespace

// The returned span points into the constant arrays above, which live as long as the program, so a
// caller may keep it without owning anything. Positions count from 0. An entry's type does not
// always identify its position: in the default list FloorHole sits at 1 and again at 8, so a
// search by value stops at the first.
std::span<const LevelObjectType> PaletteEntries(ArrayObjectsType palette) {
    switch (palette) {
        case ArrayObjectsType::Default: return kDefault;
        case ArrayObjectsType::Storehouse: return kStorehouse;
        case ArrayObjectsType::Hall: return kHall;
        case ArrayObjectsType::Garden: return kGarden;
        // Listed although it has no entries, so that every enumerator has its own case and a
        // compiler that warns about unhandled enumerators can point out a newly added one.
        case ArrayObjectsType::Buttons: return {};
        case ArrayObjectsType::Boxes: return kBoxes;
        case ArrayObjectsType::Enemies: return kEnemies;
        case ArrayObjectsType::Puzzles: return kPuzzles;
        case ArrayObjectsType::Chests: return kChests;
        case ArrayObjectsType::ShootingRange: return kShootingRange;
        case ArrayObjectsType::FloorCubes: return kFloorCubes;
        case ArrayObjectsType::FloorPuzzleCubes: return kFloorPuzzleCubes;
    }
    // Reached only by a number cast to the enum that matches no enumerator, such as 0 or 13, since
    // the keys run from 1 to 12. Callers must cope with an empty span before they index it.
    return {};
}

// The views refer to string literals, so they stay valid for the whole run. The texts are written
// out by hand: renaming an enumerator does not change its text. A non-empty name does not promise
// a non-empty palette, as Buttons has a name but no entries.
std::string_view ArrayObjectsTypeName(ArrayObjectsType palette) {
    switch (palette) {
        case ArrayObjectsType::Default: return "Default";
        case ArrayObjectsType::Storehouse: return "Storehouse";
        case ArrayObjectsType::Hall: return "Hall";
        case ArrayObjectsType::Garden: return "Garden";
        case ArrayObjectsType::Buttons: return "Buttons";
        case ArrayObjectsType::Boxes: return "Boxes";
        case ArrayObjectsType::Enemies: return "Enemies";
        case ArrayObjectsType::Puzzles: return "Puzzles";
        case ArrayObjectsType::Chests: return "Chests";
        case ArrayObjectsType::ShootingRange: return "ShootingRange";
        case ArrayObjectsType::FloorCubes: return "FloorCubes";
        case ArrayObjectsType::FloorPuzzleCubes: return "FloorPuzzleCubes";
    }
    return "";
}
