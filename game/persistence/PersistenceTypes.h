// The shared vocabulary of the game's data: object types, doors, themes, room sizes, map icons, stored
// integer keys, and the plain records kept in level files and in the settings store. Light on purpose:
// every subsystem includes it. Records list their fields once in Visit (see engine/json/Json.h); the
// field names are the keys of their stored JSON, so they must not be renamed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// Every placeable object and every inventory item. Stored as its integer value: never renumber.
enum class LevelObjectType : int32_t {
    None = 0,
    LowBlock = 1,
    EnemyMelee = 2,
    SilverKey = 3,
    Boss1 = 4,
    LevelButton1 = 5,
    LiftHorizontal = 6,
    Floor = 7,
    FloorHole = 8,
    ActivatableFloor = 9,
    Box = 10,
    ChestSword = 11,
    ChestPistol = 12,
    Cola = 13,
    Turret = 14,
    Laser = 15,
    Boss2 = 16,
    MedicineShop = 17,
    EnemySaw = 18,
    Bed = 19,
    EnemyMoveLineAndShot = 20,
    PuzzleBall = 21,
    SpawnPoint = 22,
    FloorButton = 23,
    Shelf = 24,
    Heal = 25,
    ChestSilverKey = 26,
    ElectricGenerator = 27,
    BridgeHorizontal = 28,
    BombShop = 29,
    ReceiptBed = 30,
    LevelButton2 = 31,
    LevelButton3 = 32,
    LogicMachine1 = 33,
    LogicMachine2 = 34,
    LogicMachine3 = 35,
    Bomb = 36,
    ChestHeart = 37,
    MedicalKit = 38,
    Teleport = 39,
    BlockCenter = 40,
    Stairs = 41,
    GoldKey = 42,
    ChestMoney50 = 43,
    ChestMoney100 = 44,
    EnemyMeleeJump = 45,
    EnemyFlying = 46,
    LockedBombDoor = 47,
    Boss3 = 48,
    Boss4 = 49,
    Boss5 = 50,
    Boss6 = 51,
    TreeSmall = 52,
    LockedSilverDoor = 53,
    BlockCorner = 54,
    BlockSide = 55,
    LowBlockWide = 56,
    Grass = 57,
    GrassWide = 58,
    ShelfWide = 59,
    ChestPersonalMap = 60,
    LockedGoldDoor = 61,
    Workbench = 62,
    Hologram = 63,
    ShootingRangeTerminal = 64,
    ShootingRangeTargetSpawner1 = 65,
    ShootingRangeTargetSpawner2 = 66,
    ShootingRangeTargetSpawner3 = 67,
    ShootingRangeTable = 68,
    ShootingRangeTarget = 69,
    ChestPistol3 = 70,
    ChestSword3 = 71,
    InfoTerminal1 = 72,
    InfoTerminal2 = 73,
    InfoTerminal3 = 74,
    InfoTerminal4 = 75,
    LevelButtonOnHighBlock = 76,
    MapTable = 77,
    Boss7 = 78,
    ChestPersonalTeleportRecipe = 79,
    ChestRocketBoots = 80,
    PuzzleActivatableColumnActive = 81,
    PuzzleActivatableColumnDisabled = 82,
    LevelButtonUnhided = 83,
    BossFinal = 84,
    HiddenTurret = 85,
    InfoTerminalRateUs = 86,
    PersonalTeleport = 87,
    ChestBackpackRecipe = 88,
    Backpack = 89,
    InfoTerminal5 = 90,
    BoxWithHealth = 91,
    PuzzleFloor = 92,
    FinalBossComputer = 93,
    FloorCube1 = 94,
    FloorCube2 = 95,
    FloorCube3 = 96,
    FloorCube4 = 97,
    FloorCube5 = 98,
    FloorCube6 = 99,
    FloorCube7 = 100,
    FloorCube8 = 101,
    FloorCube9 = 102,
    FloorPuzzleCube1 = 103,
    FloorPuzzleCube2 = 104,
    FloorPuzzleCube3 = 105,
    FloorPuzzleCube4 = 106,
    FloorPuzzleCube5 = 107,
    FloorPuzzleCube6 = 108,
    FloorPuzzleCube7 = 109,
    FloorPuzzleCube8 = 110,
    FloorPuzzleCube9 = 111,
    FloorPuzzleCube10 = 112,
    FloorCube10 = 113,
    FloorCube11 = 114,
    FishFeedRegular = 115,
    FishFeedTasty = 116,
    FishFeedPremium = 117,
    Aquarium = 118,
    TutorialDoorOpener = 119,
    ElectricGeneratorWithoutTerminal = 120,
    HeartsShop = 121,
    ShootingRangeEndArea = 122,
    ActivatableFloorPuzzle = 123,
    InfoTerminal6 = 124,
    ChestGoldKey = 125,
    HiddenDoor = 126,
    InfoTerminalWeaponColorChangerMain = 127,
    InfoTerminalWeaponColorChanger1 = 128,
    InfoTerminalWeaponColorChanger2 = 129,
    InfoTerminalWeaponColorChanger3 = 130,
    ActivatableFloorHidden1 = 131,
    ActivatableFloorHidden2 = 132,
    ShootingRangeTableShort = 133,
    ShootingRangeTargetSpawnerShort = 134,
    FishFeedShop = 135,
    ChestHeartSupportDeveloper1 = 136,
    ChestHeartSupportDeveloper2 = 137,
    InfoTerminalHintGoBack = 138,
};
inline constexpr int LevelObjectTypeCount = 139;
// The enumeration name ("Bomb"); "" for a value outside the enumeration.
std::string_view LevelObjectTypeName(LevelObjectType type);

// Sides of a room, as bit flags (the map builder ORs them; a level door holds exactly one).
enum class Direction : int32_t { None = 0, Up = 1, Right = 2, Down = 4, Left = 8 };
constexpr Direction operator|(Direction a, Direction b) {
    return static_cast<Direction>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr Direction operator&(Direction a, Direction b) {
    return static_cast<Direction>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasDirection(Direction set, Direction d) { return (set & d) != Direction::None; }

enum class DoorStatus : int32_t {
    Opened = 0,
    EnemiesLocked = 1,  // until the room's enemies are dead
    RoomLocked = 2,     // until the room is solved
    LockedSilver = 3,
    BombLocked = 4,
    LockedGold = 5,
    Hidden = 6,
};

enum class LevelTheme : int32_t { None = 0, Storehouse = 1, Hall = 2, Garden = 3, ShootingRange = 4, FinalBossDungeon = 5 };

// HightA: two places tall (own place the upper one); WideA/WideB: two places wide (own place the left one).
enum class LevelSizeType : int32_t { Default = 0, HightA = 1, WideA = 10, WideB = 11 };

// Enumeration names for log lines ("Up", "BombLocked", "HightA"); "" for a value outside the enumeration.
std::string_view DirectionName(Direction direction);
std::string_view DoorStatusName(DoorStatus status);
std::string_view LevelSizeTypeName(LevelSizeType sizeType);
std::string_view LevelThemeName(LevelTheme theme);

enum class IconType : int32_t {
    None = 0,
    Home = 1,
    BombShop = 2,
    Pharmacy = 3,
    Heal = 4,
    Garden = 5,
    Teleport = 6,
    Evil = 7,
    Wrench = 8
};

// Integer settings; the settings key is the value's name (DataKeyName).
enum class DataKey : int32_t {
    Coins = 0,
    StorylineProgress = 1,
    MeleeClickMeButtonAnimation = 2,
    RangeClickMeButtonAnimation = 3,
    BombClickMeButtonAnimation = 4,
    JumpClickMeButtonAnimation = 5,
    MapClickMeButtonAnimation = 6,
    TeleportClickMeButtonAnimation = 7,
    SoundEffectsDisabled = 8,
    MusicDisabled = 9,
    SupportRoomFloorActivated1 = 10,
    SupportRoomFloorActivated2 = 11,
    SupportRoomChestActivated1 = 12,
    SupportRoomChestActivated2 = 13,
    TutorialMoveAnimationCompleted = 14,
};
inline constexpr int DataKeyCount = 15;
// Every DataKey value lies in [0, MaxDataValue] (parts included), so arithmetic on it never overflows.
inline constexpr int MaxDataValue = 1000000;
// "Coins", "StorylineProgress", …; "" for a value outside the enumeration.
std::string_view DataKeyName(DataKey key);

// --- level files ---------------------------------------------------------------------------------

struct LevelCell {
    LevelObjectType type = LevelObjectType::None;
    int32_t rotation = 0;  // degrees about the vertical axis, clockwise seen from above

    // True exactly for the thirteen chest types (not the two heart chests of room 10).
    static bool IsChest(LevelObjectType objectType);

    template <class V>
    void Visit(V& v) {
        v.Field("type", type);
        v.Field("rotation", rotation);
    }
    bool operator==(const LevelCell&) const = default;
};

struct LevelDoor {
    Direction direction = Direction::None;
    DoorStatus status = DoorStatus::Opened;

    LevelDoor() = default;
    LevelDoor(Direction newDirection, DoorStatus newStatus) : direction(newDirection), status(newStatus) {}

    template <class V>
    void Visit(V& v) {
        v.Field("direction", direction);
        v.Field("status", status);
    }
    bool operator==(const LevelDoor&) const = default;
};

// One level file. Cells are stored column by column: cell (x, y) is element x * height + y, with
// height = cells / width (cells beyond width * height are ignored).
struct LevelData {
    std::vector<LevelCell> cells;
    std::vector<LevelDoor> doors;  // the first door of each direction counts
    int32_t width = 0;
    bool hideActiveObjects = false;
    LevelTheme theme = LevelTheme::None;
    LevelSizeType SizeType = LevelSizeType::Default;

    // Rows along world Z; 0 while width is below 1.
    int Height() const { return width > 0 ? static_cast<int>(cells.size()) / width : 0; }
    // The cell at column x, row y; the caller keeps x in [0, width) and y in [0, Height()).
    const LevelCell& CellAt(int x, int y) const { return cells[static_cast<size_t>(x * Height() + y)]; }

    template <class V>
    void Visit(V& v) {
        v.Field("cells", cells);
        v.Field("doors", doors);
        v.Field("width", width);
        v.Field("hideActiveObjects", hideActiveObjects);
        v.Field("theme", theme);
        v.Field("SizeType", SizeType);
    }
    bool operator==(const LevelData&) const = default;
};

// A room's cells as changed by the player: same order and length as the level's cells.
struct LevelPlayerData {
    std::vector<LevelCell> cells;

    template <class V>
    void Visit(V& v) {
        v.Field("cells", cells);
    }
    bool operator==(const LevelPlayerData&) const = default;
};

// --- the game state store --------------------------------------------------------------------------

struct PlayerData {
    // Bounds of a stored record (StoredRecords checks them): far above what play reaches.
    static constexpr int32_t MaxMaxHealth = 1000;
    static constexpr int32_t MaxWeaponType = 3;
    static constexpr int32_t MaxBombsType = 1;
    static constexpr int32_t MaxWeaponColor = 2;

    int32_t Health = 10;
    int32_t MaxHealth = 10;
    int32_t SwordType = 0;    // 0 none, 1 first, 2 crafted, 3 best
    int32_t PistolType = 0;   // 0 none, 1 first, 2 crafted, 3 best
    int32_t BombsType = 0;    // 1 once bombs were first bought
    int32_t WeaponColor = 0;  // 0 to 2

    template <class V>
    void Visit(V& v) {
        v.Field("Health", Health);
        v.Field("MaxHealth", MaxHealth);
        v.Field("SwordType", SwordType);
        v.Field("PistolType", PistolType);
        v.Field("BombsType", BombsType);
        v.Field("WeaponColor", WeaponColor);
    }
    bool operator==(const PlayerData&) const = default;
};

// The map fog: place (x, y) of the world grid is element x * 8 + y, true once seen. A new fog has seen
// only place 95, (11, 7), the room 12.
struct WorldFogData {
    static constexpr int PlacesCount = 96;
    std::vector<bool> world = NewWorld();

    static std::vector<bool> NewWorld() {
        std::vector<bool> places(PlacesCount, false);
        places[PlacesCount - 1] = true;
        return places;
    }

    template <class V>
    void Visit(V& v) {
        v.Field("world", world);
    }
    bool operator==(const WorldFogData&) const = default;
};

// A special door of the world progress: the two grid places it joins and its lock.
struct DoorData {
    std::array<Vector2Int, 2> roomsCoordinates{};
    DoorStatus status = DoorStatus::Opened;

    DoorData() = default;
    DoorData(Vector2Int first, Vector2Int second, DoorStatus doorStatus) : roomsCoordinates{first, second}, status(doorStatus) {}

    template <class V>
    void Visit(V& v) {
        v.Field("roomsCoordinates", roomsCoordinates);
        v.Field("status", status);
    }
    bool operator==(const DoorData&) const = default;
};

// --- inventory --------------------------------------------------------------------------------------

struct InventoryItem {
    // The most of one type the inventory holds; counts never grow past it.
    static constexpr int32_t MaxCount = 9999;

    LevelObjectType Type = LevelObjectType::None;
    int32_t Count = 0;

    InventoryItem() = default;
    InventoryItem(LevelObjectType type, int32_t count) : Type(type), Count(count) {}

    template <class V>
    void Visit(V& v) {
        v.Field("Type", Type);
        v.Field("Count", Count);
    }
    bool operator==(const InventoryItem&) const = default;
};

// A crafting recipe record; the crafting menu keeps its own price table and nothing reads this.
struct Receipt {
    int32_t PartsToCreate = 0;
    LevelObjectType ObjectToCreate = LevelObjectType::None;

    template <class V>
    void Visit(V& v) {
        v.Field("PartsToCreate", PartsToCreate);
        v.Field("ObjectToCreate", ObjectToCreate);
    }
};
