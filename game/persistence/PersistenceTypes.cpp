#include "game/persistence/PersistenceTypes.h"

#include <algorithm>

namespace {
// Indexed by value; the enumeration has no gaps.
constexpr std::string_view kLevelObjectTypeNames[LevelObjectTypeCount] = {
    "None",
    "LowBlock",
    "EnemyMelee",
    "SilverKey",
    "Boss1",
    "LevelButton1",
    "LiftHorizontal",
    "Floor",
    "FloorHole",
    "ActivatableFloor",
    "Box",
    "ChestSword",
    "ChestPistol",
    "Cola",
    "Turret",
    "Laser",
    "Boss2",
    "MedicineShop",
    "EnemySaw",
    "Bed",
    "EnemyMoveLineAndShot",
    "PuzzleBall",
    "SpawnPoint",
    "FloorButton",
    "Shelf",
    "Heal",
    "ChestSilverKey",
    "ElectricGenerator",
    "BridgeHorizontal",
    "BombShop",
    "ReceiptBed",
    "LevelButton2",
    "LevelButton3",
    "LogicMachine1",
    "LogicMachine2",
    "LogicMachine3",
    "Bomb",
    "ChestHeart",
    "MedicalKit",
    "Teleport",
    "BlockCenter",
    "Stairs",
    "GoldKey",
    "ChestMoney50",
    "ChestMoney100",
    "EnemyMeleeJump",
    "EnemyFlying",
    "LockedBombDoor",
    "Boss3",
    "Boss4",
    "Boss5",
    "Boss6",
    "TreeSmall",
    "LockedSilverDoor",
    "BlockCorner",
    "BlockSide",
    "LowBlockWide",
    "Grass",
    "GrassWide",
    "ShelfWide",
    "ChestPersonalMap",
    "LockedGoldDoor",
    "Workbench",
    "Hologram",
    "ShootingRangeTerminal",
    "ShootingRangeTargetSpawner1",
    "ShootingRangeTargetSpawner2",
    "ShootingRangeTargetSpawner3",
    "ShootingRangeTable",
    "ShootingRangeTarget",
    "ChestPistol3",
    "ChestSword3",
    "InfoTerminal1",
    "InfoTerminal2",
    "InfoTerminal3",
    "InfoTerminal4",
    "LevelButtonOnHighBlock",
    "MapTable",
    "Boss7",
    "ChestPersonalTeleportRecipe",
    "ChestRocketBoots",
    "PuzzleActivatableColumnActive",
    "PuzzleActivatableColumnDisabled",
    "LevelButtonUnhided",
    "BossFinal",
    "HiddenTurret",
    "InfoTerminalRateUs",
    "PersonalTeleport",
    "ChestBackpackRecipe",
    "Backpack",
    "InfoTerminal5",
    "BoxWithHealth",
    "PuzzleFloor",
    "FinalBossComputer",
    "FloorCube1",
    "FloorCube2",
    "FloorCube3",
    "FloorCube4",
    "FloorCube5",
    "FloorCube6",
    "FloorCube7",
    "FloorCube8",
    "FloorCube9",
    "FloorPuzzleCube1",
    "FloorPuzzleCube2",
    "FloorPuzzleCube3",
    "FloorPuzzleCube4",
    "FloorPuzzleCube5",
    "FloorPuzzleCube6",
    "FloorPuzzleCube7",
    "FloorPuzzleCube8",
    "FloorPuzzleCube9",
    "FloorPuzzleCube10",
    "FloorCube10",
    "FloorCube11",
    "FishFeedRegular",
    "FishFeedTasty",
    "FishFeedPremium",
    "Aquarium",
    "TutorialDoorOpener",
    "ElectricGeneratorWithoutTerminal",
    "HeartsShop",
    "ShootingRangeEndArea",
    "ActivatableFloorPuzzle",
    "InfoTerminal6",
    "ChestGoldKey",
    "HiddenDoor",
    "InfoTerminalWeaponColorChangerMain",
    "InfoTerminalWeaponColorChanger1",
    "InfoTerminalWeaponColorChanger2",
    "InfoTerminalWeaponColorChanger3",
    "ActivatableFloorHidden1",
    "ActivatableFloorHidden2",
    "ShootingRangeTableShort",
    "ShootingRangeTargetSpawnerShort",
    "FishFeedShop",
    "ChestHeartSupportDeveloper1",
    "ChestHeartSupportDeveloper2",
    "InfoTerminalHintGoBack",
};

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

constexpr LevelObjectType kChestTypes[] = {
    LevelObjectType::ChestSword,       LevelObjectType::ChestPistol,
    LevelObjectType::ChestSilverKey,   LevelObjectType::ChestHeart,
    LevelObjectType::ChestMoney50,     LevelObjectType::ChestMoney100,
    LevelObjectType::ChestPersonalMap, LevelObjectType::ChestPistol3,
    LevelObjectType::ChestSword3,      LevelObjectType::ChestPersonalTeleportRecipe,
    LevelObjectType::ChestRocketBoots, LevelObjectType::ChestBackpackRecipe,
    LevelObjectType::ChestGoldKey,
};
}  // namespace

std::string_view LevelObjectTypeName(LevelObjectType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < LevelObjectTypeCount ? kLevelObjectTypeNames[i] : std::string_view();
}

std::string_view DirectionName(Direction direction) {
    switch (direction) {
        case Direction::Up: return "Up";
        case Direction::Right: return "Right";
        case Direction::Down: return "Down";
        case Direction::Left: return "Left";
        default: return {};
    }
}

std::string_view DoorStatusName(DoorStatus status) {
    static constexpr std::string_view names[] = {"Opened",     "EnemiesLocked", "RoomLocked", "LockedSilver",
                                                 "BombLocked", "LockedGold",    "Hidden"};
    const int i = static_cast<int>(status);
    return i >= 0 && i < 7 ? names[i] : std::string_view();
}

std::string_view LevelSizeTypeName(LevelSizeType sizeType) {
    switch (sizeType) {
        case LevelSizeType::Default: return "Default";
        case LevelSizeType::HightA: return "HightA";
        case LevelSizeType::WideA: return "WideA";
        case LevelSizeType::WideB: return "WideB";
    }
    return {};
}

std::string_view DataKeyName(DataKey key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < DataKeyCount ? kDataKeyNames[i] : std::string_view();
}

bool LevelCell::IsChest(LevelObjectType objectType) {
    return std::find(std::begin(kChestTypes), std::end(kChestTypes), objectType) != std::end(kChestTypes);
}
