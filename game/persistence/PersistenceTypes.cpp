/*
 * Gives the names of the enumerations' values and answers whether a type is a chest. Each name
 * function returns an empty view for a value it does not know, and LevelLoader uses that as its
 * validity test for types, sides, statuses and size types. A new enumerator therefore needs its
 * name here or in the object type table before levels may use it.
 */
#include "game/persistence/PersistenceTypes.h"

#include "game/persistence/WorldFacts.h"

#include <algorithm>

namespace {
// Indexed by the DataKey value, so the order must match the enumeration. A missing last entry
// would still compile and leave an empty name.
constexpr std::string_view kDataKeyNames[DataKeyCount] = {
    "Coins",
    "StorylineProgress",
    "MeleeClickMeButtonAnimation",
    "RangeClickMeButtonAnimation",
    "BombClickMeButtonAnimation",
    "JumpClickMeButtonAnimation",
    "MapClickMeButtonAnimation",
    "TeleportClickMeButtonAnimation",
    "SoundEffectsDisabled",
    "MusicDisabled",
    "SupportRoomFloorActivated1",
    "SupportRoomFloorActivated2",
    "SupportRoomChestActivated1",
    "SupportRoomChestActivated2",
    "TutorialMoveAnimationCompleted",
};

}  // namespace

std::string_view LevelObjectTypeName(LevelObjectType type) {
    const int i = static_cast<int>(type);
    // The range is tested first, so the table is only asked about 0 to 138.
    return i >= 0 && i < LevelObjectTypeCount ? ObjectTypeInfoOf(type).name : std::string_view();
}

std::string_view DirectionName(Direction direction) {
    switch (direction) {
        case Direction::Up: return "Up";
        case Direction::Right: return "Right";
        case Direction::Down: return "Down";
        case Direction::Left: return "Left";
        // Catches None and combined sides, such as 3 for Up | Right.
        default: return {};
    }
}

std::string_view DoorStatusName(DoorStatus status) {
    static constexpr std::string_view names[] = {"Opened",     "EnemiesLocked", "RoomLocked", "LockedSilver",
                                                 "BombLocked", "LockedGold",    "Hidden"};
    const int i = static_cast<int>(status);
    // The 7 is the length of `names`; a new status needs both extended.
    return i >= 0 && i < 7 ? names[i] : std::string_view();
}

std::string_view LevelSizeTypeName(LevelSizeType sizeType) {
    switch (sizeType) {
        case LevelSizeType::Default: return "Default";
        case LevelSizeType::HightA: return "HightA";
        case LevelSizeType::WideA: return "WideA";
        case LevelSizeType::WideB: return "WideB";
    }
    // Reached by values between the enumerators, such as 5.
    return {};
}

std::string_view LevelThemeName(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::None: return "None";
        case LevelTheme::Storehouse: return "Storehouse";
        case LevelTheme::Hall: return "Hall";
        case LevelTheme::Garden: return "Garden";
        case LevelTheme::ShootingRange: return "ShootingRange";
        case LevelTheme::FinalBossDungeon: return "FinalBossDungeon";
    }
    return {};
}

std::string_view DataKeyName(DataKey key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < DataKeyCount ? kDataKeyNames[i] : std::string_view();
}

bool LevelCell::IsChest(LevelObjectType objectType) { return ObjectTypeInfoOf(objectType).Has(ObjectFlag::Chest); }
