// The world's fixed facts in one place: a row per object type (its name, its catalogue slot, how the
// builder lays it, what Use does with it) and the rooms and rules the world is built around (the start,
// home and generator rooms, the boss rooms, the final room, the second places of two-place rooms, the
// floor layer). The builder, the room controller, the usable objects, the world validator and the tests
// read these; a new kind of object is a row here plus, if it is usable, one handler.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "game/persistence/PersistenceTypes.h"

// Flags of an object type's row.
enum class ObjectFlag : uint16_t {
    None = 0,
    NeedsNoFloor = 1 << 0,     // the builder lays no floor tile under it
    HidesUnderHatch = 1 << 1,  // in a room with hideActiveObjects it waits under a hatch until the room is solved
    PuzzlePiece = 1 << 2,      // a room holding one gets the puzzle floor and puzzle hatches
    Chest = 1 << 3,            // LevelCell::IsChest: the room remembers it opened
    Boss = 1 << 4,             // one of the seven bosses of the boss rooms (not the final boss)
    HoldsFishFeed = 1 << 5,    // its template carries a fish feed pickup: where the aquarium's feed comes from
    BlocksWalking = 1 << 6,    // stands on its cell higher than the player can step (enemies move and are not counted)
    Hole = 1 << 7,             // its cell has no floor to walk on (a lift's rail runs over a pit)
};
constexpr ObjectFlag operator|(ObjectFlag a, ObjectFlag b) {
    return static_cast<ObjectFlag>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}
constexpr bool HasFlag(ObjectFlag set, ObjectFlag flag) {
    return (static_cast<uint16_t>(set) & static_cast<uint16_t>(flag)) != 0;
}

// What UsableObjectController::Use does for a type: one handler per value. Types that share a handler
// differ by the row's term, item and value.
enum class UseAction : uint8_t {
    None,  // no action: no message, no sound
    ChestSword,
    ChestPistol,
    ChestPistol3,
    ChestSword3,
    ChestKey,            // item: the key; term: the message
    ChestHeart,          // one more heart; the support room's two chests also set their own flag
    ChestMoney,          // value: parts
    ChestPersonalMap,
    ChestRocketBoots,
    ChestBlueprint,      // item: the blueprint (the type itself); term: the message
    MedicineShop,
    HeartsShop,
    BombShop,
    Heal,
    ElectricGenerator,
    Teleport,
    MapTable,
    Workbench,
    ShootingRangeTerminal,
    InfoTerminal,        // term: the big message; value: its type (2 warning, from the security system; 1 info)
    InfoTerminalRateUs,
    WeaponColorChanger,  // value: the weapon colour
    LockedBombDoor,      // term: the refusal
    LockedKeyDoor,       // item: the key; term: the refusal
    HiddenDoor,
    Aquarium,
    FinalBossComputer,
};

struct ObjectTypeInfo {
    LevelObjectType type = LevelObjectType::None;
    std::string_view name;  // the enumeration name
    std::string_view slot;  // the catalogue slot of LevelObjects; empty when GetPrefab has no template
    ObjectFlag flags = ObjectFlag::None;
    UseAction use = UseAction::None;
    std::string_view term;                         // the message or refusal of its use
    LevelObjectType item = LevelObjectType::None;  // the inventory entry its use gives or needs
    int value = 0;                                 // a number of its use (parts, colour, message type)

    bool Has(ObjectFlag flag) const { return HasFlag(flags, flag); }
};

// The row of a type; the row of None for a value outside the enumeration.
const ObjectTypeInfo& ObjectTypeInfoOf(LevelObjectType type);
// Every row, indexed by type value.
const std::array<ObjectTypeInfo, LevelObjectTypeCount>& ObjectTypeTable();

// A second place of a two-place room: the grid holds the marker there instead of a room number.
struct TwoPlaceMarker {
    Vector2Int place;
    int value;  // 9001 own place above, 9002 right, 9003 below, 9004 left
};

// The world's fixed rooms and rules.
struct WorldRooms {
    static constexpr int StartRoom = 88;  // a new game begins here
    static constexpr int StartX = 3, StartY = 0;
    static constexpr int SupportRoom = 10;  // the aquarium, the hidden floors and their two heart chests
    static constexpr int HomeRoom = 41;     // where the player restarts once its generator runs
    static constexpr int HomeX = 4, HomeY = 4;
    static constexpr int GeneratorRoom = 42;  // its generator powers 41 and 42
    static constexpr int GeneratorFogX = 4, GeneratorFogY = 5;
    static constexpr int kFinalRoom = 103;  // the final boss and the final computer
    static constexpr int WeaponColorRoom = 104;
    static constexpr std::array<int, 7> BossRooms = {17, 20, 22, 55, 69, 73, 78};
    // Rooms that start without power: dark, the usable objects off until the generator is armed.
    static constexpr std::array<int, 2> UnpoweredRooms = {HomeRoom, GeneratorRoom};
    // Rooms that stay dark until solved.
    static constexpr std::array<int, 5> DarkRooms = {HomeRoom, GeneratorRoom, 101, 102, kFinalRoom};
    // Rooms above the top row of the grid: 101 to 103 in column 11 (above room 12), 104 in column 9.
    static constexpr int FirstRoomAboveGrid = 101, LastRoomAboveGrid = 104;
    // The place of a room above the grid; the caller passes one of 101 to 104.
    static Vector2Int PlaceAboveGrid(int room);

    // Grid values from FirstMarker up mark the second place of a two-place room.
    static constexpr int FirstMarker = 9001;
    static constexpr int MarkerCount = 4;
    static const std::array<TwoPlaceMarker, MarkerCount>& Markers();
    // From a marker's place to its room's own place: (0, 1) for 9001 … (−1, 0) for 9004; (0, 0) for any
    // other value.
    static Vector2Int MarkerToOwnPlace(int markerValue);

    // The physics layer of everything the player stands on (assets/layers.json names it "Floor").
    static constexpr int FloorLayer = 8;
    static constexpr int FloorLayerMask = 1 << FloorLayer;

    static bool IsBossRoom(int room);
    static bool IsDarkRoom(int room);
    static bool IsUnpoweredRoom(int room);
};
