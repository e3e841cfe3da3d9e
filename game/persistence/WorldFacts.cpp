/*
 * Answers what an object type is and how it is used, and where the rooms with special places or
 * traits lie. The answers come from constant tables built at compile time, so there is nothing to
 * load and no state to reset. Object facts are found by using the type's value as the position in
 * the table, and a compile-time check holds the rows to that order. Room questions go through a
 * list of markers for rooms that take two map places, a small place calculation, and searches in
 * fixed room lists.
 */
#include "game/persistence/WorldFacts.h"

#include <algorithm>
#include <cassert>

namespace {

using T = LevelObjectType;
using F = ObjectFlag;
using U = UseAction;

// Builds one row of the table. The last three columns have defaults, so a row gives them only when
// its use needs them. They are positional: a row that needs only the value must still fill the two
// before it, as the money chests do with an empty term and T::None ahead of 50 or 100. Being
// constexpr, it lets the whole table be checked while compiling.
constexpr ObjectTypeInfo Row(T type, std::string_view name, std::string_view slot, F flags, U use,
                             std::string_view term = {}, T item = T::None, int value = 0) {
    // Filled by position, so this order must match the order of the members of ObjectTypeInfo.
    // What item and value mean depends on the use: a locked silver door names T::SilverKey as its
    // item, while the weapon color changers 1, 2 and 3 carry the values 1, 0 and 2, which do not
    // follow the numbers in their names.
    return ObjectTypeInfo{type, name, slot, flags, use, term, item, value};
}

// Indexed by type value; the enumeration has no gaps. Columns: type, name, catalogue slot, flags, use,
// then where the use needs them: term, item, value.
constexpr std::array<ObjectTypeInfo, LevelObjectTypeCount> kTable = {{
    Row(T::None, "None", "", F::None, U::None),
    Row(T::LowBlock, "LowBlock", "_lowBlockPrefab", F::BlocksWalking, U::None),
    Row(T::EnemyMelee, "EnemyMelee", "_enemyMeleePrefab", F::None, U::None),
    Row(T::SilverKey, "SilverKey", "_silverKeyPrefab", F::None, U::None),
    Row(T::Boss1, "Boss1", "_boss1Prefab", F::Boss, U::None),
    Row(T::LevelButton1, "LevelButton1", "_levelButton1", F::HidesUnderHatch | F::BlocksWalking, U::None),
    Row(T::LiftHorizontal, "LiftHorizontal", "_liftHorizontal", F::Hole, U::None),
    Row(T::Floor, "Floor", "_floorPrefab", F::None, U::None),
    Row(T::FloorHole, "FloorHole", "_floorHolePrefab", F::NeedsNoFloor | F::Hole, U::None),
    Row(T::ActivatableFloor, "ActivatableFloor", "_activatableFloor", F::None, U::None),
    Row(T::Box, "Box", "_box", F::BlocksWalking, U::None),
    Row(T::ChestSword, "ChestSword", "_chestSword", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestSword, "YouGotSword1"),
    Row(T::ChestPistol, "ChestPistol", "_chestPistol", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestPistol, "YouGotPistol1"),
    Row(T::Cola, "Cola", "_cola", F::BlocksWalking, U::None),
    Row(T::Turret, "Turret", "_turret", F::BlocksWalking, U::None),
    Row(T::Laser, "Laser", "_laser", F::BlocksWalking, U::None),
    Row(T::Boss2, "Boss2", "_boss2Prefab", F::Boss, U::None),
    Row(T::MedicineShop, "MedicineShop", "_medicineShop", F::BlocksWalking, U::MedicineShop, "", T::MedicalKit),
    Row(T::EnemySaw, "EnemySaw", "_enemySaw", F::None, U::None),
    Row(T::Bed, "Bed", "", F::None, U::None),
    Row(T::EnemyMoveLineAndShot, "EnemyMoveLineAndShot", "_enemyMoveLineAndShotPrefab", F::None, U::None),
    Row(T::PuzzleBall, "PuzzleBall", "_puzzleBall", F::NeedsNoFloor | F::PuzzlePiece | F::BlocksWalking, U::None),
    Row(T::SpawnPoint, "SpawnPoint", "_spawnPoint", F::None, U::None),
    Row(T::FloorButton, "FloorButton", "_floorButton", F::NeedsNoFloor, U::None),
    Row(T::Shelf, "Shelf", "_shelf", F::BlocksWalking, U::None),
    Row(T::Heal, "Heal", "_heal", F::BlocksWalking, U::Heal),
    Row(T::ChestSilverKey, "ChestSilverKey", "_chestSilverKey", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestKey, "YouGotSilverKey", T::SilverKey),
    Row(T::ElectricGenerator, "ElectricGenerator", "_electricGenerator", F::BlocksWalking, U::ElectricGenerator),
    Row(T::BridgeHorizontal, "BridgeHorizontal", "_bridge", F::NeedsNoFloor, U::None),
    Row(T::BombShop, "BombShop", "_bombShop", F::BlocksWalking, U::BombShop, "", T::Bomb),
    Row(T::ReceiptBed, "ReceiptBed", "", F::None, U::None),
    Row(T::LevelButton2, "LevelButton2", "_levelButton2", F::HidesUnderHatch | F::BlocksWalking, U::None),
    Row(T::LevelButton3, "LevelButton3", "_levelButton3", F::HidesUnderHatch | F::BlocksWalking, U::None),
    Row(T::LogicMachine1, "LogicMachine1", "_logicMachine1", F::BlocksWalking, U::None),
    Row(T::LogicMachine2, "LogicMachine2", "_logicMachine2", F::BlocksWalking, U::None),
    Row(T::LogicMachine3, "LogicMachine3", "_logicMachine3", F::BlocksWalking, U::None),
    Row(T::Bomb, "Bomb", "", F::None, U::None),
    Row(T::ChestHeart, "ChestHeart", "_chestHeart", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestHeart),
    Row(T::MedicalKit, "MedicalKit", "", F::None, U::None),
    Row(T::Teleport, "Teleport", "_teleport", F::None, U::Teleport),
    Row(T::BlockCenter, "BlockCenter", "_blockCenterPrefab", F::BlocksWalking, U::None),
    Row(T::Stairs, "Stairs", "_stairs", F::None, U::None),
    Row(T::GoldKey, "GoldKey", "", F::None, U::None),
    Row(T::ChestMoney50, "ChestMoney50", "_chestMoney50", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestMoney, "", T::None, 50),
    Row(T::ChestMoney100, "ChestMoney100", "_chestMoney100", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestMoney, "", T::None, 100),
    Row(T::EnemyMeleeJump, "EnemyMeleeJump", "_enemyJumping", F::None, U::None),
    Row(T::EnemyFlying, "EnemyFlying", "_enemyFlying", F::None, U::None),
    Row(T::LockedBombDoor, "LockedBombDoor", "", F::None, U::LockedBombDoor, "BombLockedDoorTip"),
    Row(T::Boss3, "Boss3", "_boss3Prefab", F::Boss, U::None),
    Row(T::Boss4, "Boss4", "_boss4Prefab", F::Boss, U::None),
    Row(T::Boss5, "Boss5", "_boss5Prefab", F::Boss, U::None),
    Row(T::Boss6, "Boss6", "_boss6Prefab", F::Boss, U::None),
    Row(T::TreeSmall, "TreeSmall", "_treeSmall", F::BlocksWalking, U::None),
    Row(T::LockedSilverDoor, "LockedSilverDoor", "", F::None, U::LockedKeyDoor, "SilverKeyLockedDoorTip", T::SilverKey),
    Row(T::BlockCorner, "BlockCorner", "_blockCornerPrefab", F::BlocksWalking, U::None),
    Row(T::BlockSide, "BlockSide", "_blockSidePrefab", F::BlocksWalking, U::None),
    Row(T::LowBlockWide, "LowBlockWide", "_lowBlockWidePrefab", F::BlocksWalking, U::None),
    Row(T::Grass, "Grass", "_grass", F::None, U::None),
    Row(T::GrassWide, "GrassWide", "_grassWide", F::None, U::None),
    Row(T::ShelfWide, "ShelfWide", "_shelfWide", F::BlocksWalking, U::None),
    Row(T::ChestPersonalMap, "ChestPersonalMap", "_chestMap", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestPersonalMap, "YouGotPersonalMap", T::ChestPersonalMap),
    Row(T::LockedGoldDoor, "LockedGoldDoor", "", F::None, U::LockedKeyDoor, "GoldKeyLockedDoorTip", T::GoldKey),
    Row(T::Workbench, "Workbench", "_workbench", F::BlocksWalking, U::Workbench),
    Row(T::Hologram, "Hologram", "_hologram", F::BlocksWalking, U::None),
    Row(T::ShootingRangeTerminal, "ShootingRangeTerminal", "_shootingRangeTerminal", F::BlocksWalking, U::ShootingRangeTerminal),
    Row(T::ShootingRangeTargetSpawner1, "ShootingRangeTargetSpawner1", "_shootingRangeTargetSpawner1", F::BlocksWalking, U::None),
    Row(T::ShootingRangeTargetSpawner2, "ShootingRangeTargetSpawner2", "_shootingRangeTargetSpawner2", F::BlocksWalking, U::None),
    Row(T::ShootingRangeTargetSpawner3, "ShootingRangeTargetSpawner3", "_shootingRangeTargetSpawner3", F::BlocksWalking, U::None),
    Row(T::ShootingRangeTable, "ShootingRangeTable", "_shootingRangeTable", F::BlocksWalking, U::None),
    Row(T::ShootingRangeTarget, "ShootingRangeTarget", "", F::None, U::None),
    Row(T::ChestPistol3, "ChestPistol3", "_chestPistol3", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestPistol3, "YouGotPistol3"),
    Row(T::ChestSword3, "ChestSword3", "_chestSword3", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestSword3, "YouGotSword3"),
    Row(T::InfoTerminal1, "InfoTerminal1", "_infoTerminal1", F::BlocksWalking, U::InfoTerminal, "InfoTerminalMessage1", T::None, 2),
    Row(T::InfoTerminal2, "InfoTerminal2", "_infoTerminal2", F::BlocksWalking, U::InfoTerminal, "InfoTerminalMessage2", T::None, 1),
    Row(T::InfoTerminal3, "InfoTerminal3", "_infoTerminal3", F::BlocksWalking, U::InfoTerminal, "InfoTerminalMessage3", T::None, 1),
    Row(T::InfoTerminal4, "InfoTerminal4", "_infoTerminal4", F::BlocksWalking, U::InfoTerminal, "InfoTerminalMessage4", T::None, 1),
    Row(T::LevelButtonOnHighBlock, "LevelButtonOnHighBlock", "_levelButtonOnHighBlock", F::BlocksWalking, U::None),
    Row(T::MapTable, "MapTable", "_mapTable", F::BlocksWalking, U::MapTable),
    Row(T::Boss7, "Boss7", "_boss7Prefab", F::Boss, U::None),
    Row(T::ChestPersonalTeleportRecipe, "ChestPersonalTeleportRecipe", "_chestTeleportRecipe", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestBlueprint, "YouGotPersonalTeleporterBlueprint", T::ChestPersonalTeleportRecipe),
    Row(T::ChestRocketBoots, "ChestRocketBoots", "_chestRocketBoots", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestRocketBoots, "YouGotRocketBoots", T::ChestRocketBoots),
    Row(T::PuzzleActivatableColumnActive, "PuzzleActivatableColumnActive", "_puzzleActivatableColumnActive", F::NeedsNoFloor | F::PuzzlePiece | F::BlocksWalking, U::None),
    Row(T::PuzzleActivatableColumnDisabled, "PuzzleActivatableColumnDisabled", "_puzzleActivatableColumnDisabled", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::LevelButtonUnhided, "LevelButtonUnhided", "_levelButtonUnhided", F::NeedsNoFloor | F::PuzzlePiece | F::BlocksWalking, U::None),
    Row(T::BossFinal, "BossFinal", "_bossFinalPrefab", F::None, U::None),
    Row(T::HiddenTurret, "HiddenTurret", "_hiddenTurret", F::NeedsNoFloor, U::None),
    Row(T::InfoTerminalRateUs, "InfoTerminalRateUs", "_infoTerminalRateUs", F::BlocksWalking, U::InfoTerminalRateUs),
    Row(T::PersonalTeleport, "PersonalTeleport", "", F::None, U::None),
    Row(T::ChestBackpackRecipe, "ChestBackpackRecipe", "_chestBackpackRecipe", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestBlueprint, "YouGotBackpackBlueprint", T::ChestBackpackRecipe),
    Row(T::Backpack, "Backpack", "", F::None, U::None),
    Row(T::InfoTerminal5, "InfoTerminal5", "_infoTerminal5", F::BlocksWalking, U::InfoTerminal, "InfoTerminalMessage5", T::None, 1),
    Row(T::BoxWithHealth, "BoxWithHealth", "_boxWithHealth", F::BlocksWalking, U::None),
    Row(T::PuzzleFloor, "PuzzleFloor", "_puzzleFloor", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FinalBossComputer, "FinalBossComputer", "_finalBossComputerPrefab", F::BlocksWalking, U::FinalBossComputer),
    Row(T::FloorCube1, "FloorCube1", "_floorCube1Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube2, "FloorCube2", "_floorCube2Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube3, "FloorCube3", "_floorCube3Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube4, "FloorCube4", "_floorCube4Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube5, "FloorCube5", "_floorCube5Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube6, "FloorCube6", "_floorCube6Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube7, "FloorCube7", "_floorCube7Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube8, "FloorCube8", "_floorCube8Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube9, "FloorCube9", "_floorCube9Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorPuzzleCube1, "FloorPuzzleCube1", "_floorPuzzleCube1Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube2, "FloorPuzzleCube2", "_floorPuzzleCube2Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube3, "FloorPuzzleCube3", "_floorPuzzleCube3Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube4, "FloorPuzzleCube4", "_floorPuzzleCube4Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube5, "FloorPuzzleCube5", "_floorPuzzleCube5Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube6, "FloorPuzzleCube6", "_floorPuzzleCube6Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube7, "FloorPuzzleCube7", "_floorPuzzleCube7Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube8, "FloorPuzzleCube8", "_floorPuzzleCube8Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube9, "FloorPuzzleCube9", "_floorPuzzleCube9Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorPuzzleCube10, "FloorPuzzleCube10", "_floorPuzzleCube10Prefab", F::NeedsNoFloor | F::PuzzlePiece, U::None),
    Row(T::FloorCube10, "FloorCube10", "_floorCube10Prefab", F::NeedsNoFloor, U::None),
    Row(T::FloorCube11, "FloorCube11", "_floorCube11Prefab", F::NeedsNoFloor, U::None),
    Row(T::FishFeedRegular, "FishFeedRegular", "", F::None, U::None),
    Row(T::FishFeedTasty, "FishFeedTasty", "", F::None, U::None),
    Row(T::FishFeedPremium, "FishFeedPremium", "", F::None, U::None),
    Row(T::Aquarium, "Aquarium", "_aquarium", F::BlocksWalking, U::Aquarium),
    Row(T::TutorialDoorOpener, "TutorialDoorOpener", "_tutorialDoorOpener", F::BlocksWalking, U::None),
    Row(T::ElectricGeneratorWithoutTerminal, "ElectricGeneratorWithoutTerminal", "_electricGeneratorWithoutTerminal", F::BlocksWalking, U::None),
    Row(T::HeartsShop, "HeartsShop", "_heartsShop", F::BlocksWalking, U::HeartsShop, "", T::HeartsShop),
    Row(T::ShootingRangeEndArea, "ShootingRangeEndArea", "_shootingRangeEndArea", F::None, U::None),
    Row(T::ActivatableFloorPuzzle, "ActivatableFloorPuzzle", "_activatableFloorPuzzle", F::None, U::None),
    Row(T::InfoTerminal6, "InfoTerminal6", "_infoTerminal6", F::BlocksWalking, U::InfoTerminal, "InfoTerminalMessage6", T::None, 1),
    Row(T::ChestGoldKey, "ChestGoldKey", "_chestGoldKey", F::HidesUnderHatch | F::Chest | F::BlocksWalking, U::ChestKey, "YouGotGoldKey", T::GoldKey),
    Row(T::HiddenDoor, "HiddenDoor", "", F::None, U::HiddenDoor),
    Row(T::InfoTerminalWeaponColorChangerMain, "InfoTerminalWeaponColorChangerMain", "_infoTerminalWeaponColorMain", F::BlocksWalking, U::InfoTerminal, "InfoTerminalColor", T::None, 1),
    Row(T::InfoTerminalWeaponColorChanger1, "InfoTerminalWeaponColorChanger1", "_infoTerminalWeaponColor1", F::BlocksWalking, U::WeaponColorChanger, "", T::None, 1),
    Row(T::InfoTerminalWeaponColorChanger2, "InfoTerminalWeaponColorChanger2", "_infoTerminalWeaponColor2", F::BlocksWalking, U::WeaponColorChanger, "", T::None, 0),
    Row(T::InfoTerminalWeaponColorChanger3, "InfoTerminalWeaponColorChanger3", "_infoTerminalWeaponColor3", F::BlocksWalking, U::WeaponColorChanger, "", T::None, 2),
    Row(T::ActivatableFloorHidden1, "ActivatableFloorHidden1", "_activatableFloorHidden1", F::NeedsNoFloor, U::None),
    Row(T::ActivatableFloorHidden2, "ActivatableFloorHidden2", "_activatableFloorHidden2", F::NeedsNoFloor, U::None),
    Row(T::ShootingRangeTableShort, "ShootingRangeTableShort", "_shootingRangeTableShort", F::BlocksWalking, U::None),
    Row(T::ShootingRangeTargetSpawnerShort, "ShootingRangeTargetSpawnerShort", "_shootingRangeTargetSpawnerShort", F::BlocksWalking, U::None),
    Row(T::FishFeedShop, "FishFeedShop", "_fishFeedShop", F::HoldsFishFeed | F::BlocksWalking, U::None),
    Row(T::ChestHeartSupportDeveloper1, "ChestHeartSupportDeveloper1", "", F::BlocksWalking, U::ChestHeart),
    Row(T::ChestHeartSupportDeveloper2, "ChestHeartSupportDeveloper2", "", F::BlocksWalking, U::ChestHeart),
    Row(T::InfoTerminalHintGoBack, "InfoTerminalHintGoBack", "_infoTerminalHintGoBack", F::BlocksWalking, U::InfoTerminal, "InfoTerminalHintGoBack", T::None, 1),
}};

// Compares the type written in each row with the position of that row. If the rows of LowBlock (1)
// and EnemyMelee (2) were swapped, the check would fail at position 1; a row left out in the
// middle shifts the later ones and fails at the gap.
constexpr bool RowsInOrder() {
    for (int i = 0; i < LevelObjectTypeCount; ++i)
        if (static_cast<int>(kTable[static_cast<size_t>(i)].type) != i) return false;
    return true;
}
// Stops the build on a misplaced row. ObjectTypeInfoOf looks only at the position, so without this
// a type would quietly get the name, flags and use of another. A new type therefore needs its row
// at exactly the position of its value.
static_assert(RowsInOrder(), "the rows of the object type table stand in type order");

// Each entry is the second map place of a room that covers two, with a value that tells which way
// the room's own place lies. Adding the step from MarkerToOwnPlace gives that place: {2, 7} with
// 9004 steps by {-1, 0} to {1, 7}, and {9, 2} with 9001 steps by {0, 1} to {9, 3}. The length is
// fixed by WorldRooms::MarkerCount, which must grow with the list.
constexpr std::array<TwoPlaceMarker, WorldRooms::MarkerCount> kMarkers = {{
    {{9, 2}, 9001},   // lower half of room 58
    {{2, 7}, 9004},   // right half of room 2
    {{4, 7}, 9004},   // right half of room 4
    {{11, 5}, 9004},  // right half of room 35
}};

// The length is deduced from the argument, so one helper serves room lists of different sizes. It
// searches from front to back, so the lists need no sorting, and an empty list gives false.
template <size_t N>
bool Contains(const std::array<int, N>& rooms, int room) {
    return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

}  // namespace

// Returns a reference into the constant table, valid for the whole run. A value outside the
// enumeration gets the row of None, so a caller needs no test for a missing row, but it cannot
// tell an unknown type from None by the row alone. StoredRecords refuses such values when reading;
// this covers those that come from elsewhere.
const ObjectTypeInfo& ObjectTypeInfoOf(LevelObjectType type) {
    const int i = static_cast<int>(type);
    // The range is tested on the signed number before the conversion to size_t, since -1 would
    // otherwise turn into a huge index. LevelObjectTypeCount itself is already outside, the last
    // valid position being one less.
    return kTable[i >= 0 && i < LevelObjectTypeCount ? static_cast<size_t>(i) : 0];
}

// For walking over all types: the position of an entry is the value of its type, and the row of
// None stands first.
const std::array<ObjectTypeInfo, LevelObjectTypeCount>& ObjectTypeTable() { return kTable; }

// Hands out the list itself, not a copy. Each place in it is the marked half of a room, not the
// place the room is known by.
const std::array<TwoPlaceMarker, WorldRooms::MarkerCount>& WorldRooms::Markers() { return kMarkers; }

// Gives the step to add to a marked place, not a place in itself. The y axis grows upwards on the
// map, so a room's lower half steps by +1 in y to reach its own place.
Vector2Int WorldRooms::MarkerToOwnPlace(int markerValue) {
    switch (markerValue) {
        case 9001: return {0, 1};
        // The own place lies one to the right, the mirror of 9004.
        case 9002: return {1, 0};
        // The own place lies one below, the mirror of 9001.
        case 9003: return {0, -1};
        // From the right half back to the left one: {11, 5} leads to {10, 5}, the place of room
        // 35.
        case 9004: return {-1, 0};
        // A value that is no marker, such as a plain room number, gives no step, so adding the
        // result leaves the place as it was.
        default: return {0, 0};
    }
}

// Gives the map place of a room that lies above the regular grid, whose top row is y = 7 with room
// 12 at {11, 7}. These places are set here by hand, so moving such a room on the map means
// changing this calculation.
Vector2Int WorldRooms::PlaceAboveGrid(int room) {
    // The assert is gone in builds with NDEBUG, so keeping to the range is the caller's duty.
    // There a room of the regular grid would get a meaningless place: 50 would give {11, -43}.
    assert(room >= FirstRoomAboveGrid && room <= LastRoomAboveGrid);
    // The weapon color room is the exception and is tested first; the others stand in one column
    // at x = 11, one row higher for each number, so 101 gives y = 8 and 102 gives y = 9. {9, 8} is
    // also the far side of the hidden door in WorldData::CreateNewWorld, and the two must stay
    // equal for that door to lead into this room.
    return room == WeaponColorRoom ? Vector2Int{9, 8} : Vector2Int{11, room - 93};
}

// A number that is not in the list gives false, including 0, negative numbers and numbers that
// name no room, so the caller need not check the range first.
bool WorldRooms::IsBossRoom(int room) { return Contains(BossRooms, room); }
// Looks only at its own list, so the answer says nothing about whether the room is also a boss
// room or an unpowered one.
bool WorldRooms::IsDarkRoom(int room) { return Contains(DarkRooms, room); }
// Tells what the fixed list says, not the present state of a game: progress kept in WorldData has
// no effect on the answer.
bool WorldRooms::IsUnpoweredRoom(int room) { return Contains(UnpoweredRooms, room); }
