#include "game/persistence/LevelObjects.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"

namespace {
// Collects the slot names in declaration order.
struct SlotNameCollector {
    std::vector<std::string> names;
    void Field(const char* name, TemplateRef&) { names.emplace_back(name); }
};

[[maybe_unused]] const bool g_registered = [] {
    Assets::RegisterLoader<LevelObjects>([](const std::string& path) { return LevelObjects::Load(path); });
    return true;
}();
}  // namespace

const TemplateRef* LevelObjects::GetPrefab(LevelObjectType type) const {
    // Indexed by type value; nullptr where the type has no template.
    static constexpr TemplateRef LevelObjects::*kSlotOfType[LevelObjectTypeCount] = {
        nullptr,                                           // 0 None
        &LevelObjects::_lowBlockPrefab,                    // 1 LowBlock
        &LevelObjects::_enemyMeleePrefab,                  // 2 EnemyMelee
        &LevelObjects::_silverKeyPrefab,                   // 3 SilverKey
        &LevelObjects::_boss1Prefab,                       // 4 Boss1
        &LevelObjects::_levelButton1,                      // 5 LevelButton1
        &LevelObjects::_liftHorizontal,                    // 6 LiftHorizontal
        &LevelObjects::_floorPrefab,                       // 7 Floor
        &LevelObjects::_floorHolePrefab,                   // 8 FloorHole
        &LevelObjects::_activatableFloor,                  // 9 ActivatableFloor
        &LevelObjects::_box,                               // 10 Box
        &LevelObjects::_chestSword,                        // 11 ChestSword
        &LevelObjects::_chestPistol,                       // 12 ChestPistol
        &LevelObjects::_cola,                              // 13 Cola
        &LevelObjects::_turret,                            // 14 Turret
        &LevelObjects::_laser,                             // 15 Laser
        &LevelObjects::_boss2Prefab,                       // 16 Boss2
        &LevelObjects::_medicineShop,                      // 17 MedicineShop
        &LevelObjects::_enemySaw,                          // 18 EnemySaw
        nullptr,                                           // 19 Bed
        &LevelObjects::_enemyMoveLineAndShotPrefab,        // 20 EnemyMoveLineAndShot
        &LevelObjects::_puzzleBall,                        // 21 PuzzleBall
        &LevelObjects::_spawnPoint,                        // 22 SpawnPoint
        &LevelObjects::_floorButton,                       // 23 FloorButton
        &LevelObjects::_shelf,                             // 24 Shelf
        &LevelObjects::_heal,                              // 25 Heal
        &LevelObjects::_chestSilverKey,                    // 26 ChestSilverKey
        &LevelObjects::_electricGenerator,                 // 27 ElectricGenerator
        &LevelObjects::_bridge,                            // 28 BridgeHorizontal
        &LevelObjects::_bombShop,                          // 29 BombShop
        nullptr,                                           // 30 ReceiptBed
        &LevelObjects::_levelButton2,                      // 31 LevelButton2
        &LevelObjects::_levelButton3,                      // 32 LevelButton3
        &LevelObjects::_logicMachine1,                     // 33 LogicMachine1
        &LevelObjects::_logicMachine2,                     // 34 LogicMachine2
        &LevelObjects::_logicMachine3,                     // 35 LogicMachine3
        nullptr,                                           // 36 Bomb
        &LevelObjects::_chestHeart,                        // 37 ChestHeart
        nullptr,                                           // 38 MedicalKit
        &LevelObjects::_teleport,                          // 39 Teleport
        &LevelObjects::_blockCenterPrefab,                 // 40 BlockCenter
        &LevelObjects::_stairs,                            // 41 Stairs
        nullptr,                                           // 42 GoldKey
        &LevelObjects::_chestMoney50,                      // 43 ChestMoney50
        &LevelObjects::_chestMoney100,                     // 44 ChestMoney100
        &LevelObjects::_enemyJumping,                      // 45 EnemyMeleeJump
        &LevelObjects::_enemyFlying,                       // 46 EnemyFlying
        nullptr,                                           // 47 LockedBombDoor
        &LevelObjects::_boss3Prefab,                       // 48 Boss3
        &LevelObjects::_boss4Prefab,                       // 49 Boss4
        &LevelObjects::_boss5Prefab,                       // 50 Boss5
        &LevelObjects::_boss6Prefab,                       // 51 Boss6
        &LevelObjects::_treeSmall,                         // 52 TreeSmall
        nullptr,                                           // 53 LockedSilverDoor
        &LevelObjects::_blockCornerPrefab,                 // 54 BlockCorner
        &LevelObjects::_blockSidePrefab,                   // 55 BlockSide
        &LevelObjects::_lowBlockWidePrefab,                // 56 LowBlockWide
        &LevelObjects::_grass,                             // 57 Grass
        &LevelObjects::_grassWide,                         // 58 GrassWide
        &LevelObjects::_shelfWide,                         // 59 ShelfWide
        &LevelObjects::_chestMap,                          // 60 ChestPersonalMap
        nullptr,                                           // 61 LockedGoldDoor
        &LevelObjects::_workbench,                         // 62 Workbench
        &LevelObjects::_hologram,                          // 63 Hologram
        &LevelObjects::_shootingRangeTerminal,             // 64 ShootingRangeTerminal
        &LevelObjects::_shootingRangeTargetSpawner1,       // 65 ShootingRangeTargetSpawner1
        &LevelObjects::_shootingRangeTargetSpawner2,       // 66 ShootingRangeTargetSpawner2
        &LevelObjects::_shootingRangeTargetSpawner3,       // 67 ShootingRangeTargetSpawner3
        &LevelObjects::_shootingRangeTable,                // 68 ShootingRangeTable
        nullptr,                                           // 69 ShootingRangeTarget
        &LevelObjects::_chestPistol3,                      // 70 ChestPistol3
        &LevelObjects::_chestSword3,                       // 71 ChestSword3
        &LevelObjects::_infoTerminal1,                     // 72 InfoTerminal1
        &LevelObjects::_infoTerminal2,                     // 73 InfoTerminal2
        &LevelObjects::_infoTerminal3,                     // 74 InfoTerminal3
        &LevelObjects::_infoTerminal4,                     // 75 InfoTerminal4
        &LevelObjects::_levelButtonOnHighBlock,            // 76 LevelButtonOnHighBlock
        &LevelObjects::_mapTable,                          // 77 MapTable
        &LevelObjects::_boss7Prefab,                       // 78 Boss7
        &LevelObjects::_chestTeleportRecipe,               // 79 ChestPersonalTeleportRecipe
        &LevelObjects::_chestRocketBoots,                  // 80 ChestRocketBoots
        &LevelObjects::_puzzleActivatableColumnActive,     // 81 PuzzleActivatableColumnActive
        &LevelObjects::_puzzleActivatableColumnDisabled,   // 82 PuzzleActivatableColumnDisabled
        &LevelObjects::_levelButtonUnhided,                // 83 LevelButtonUnhided
        &LevelObjects::_bossFinalPrefab,                   // 84 BossFinal
        &LevelObjects::_hiddenTurret,                      // 85 HiddenTurret
        &LevelObjects::_infoTerminalRateUs,                // 86 InfoTerminalRateUs
        nullptr,                                           // 87 PersonalTeleport
        &LevelObjects::_chestBackpackRecipe,               // 88 ChestBackpackRecipe
        nullptr,                                           // 89 Backpack
        &LevelObjects::_infoTerminal5,                     // 90 InfoTerminal5
        &LevelObjects::_boxWithHealth,                     // 91 BoxWithHealth
        &LevelObjects::_puzzleFloor,                       // 92 PuzzleFloor
        &LevelObjects::_finalBossComputerPrefab,           // 93 FinalBossComputer
        &LevelObjects::_floorCube1Prefab,                  // 94 FloorCube1
        &LevelObjects::_floorCube2Prefab,                  // 95 FloorCube2
        &LevelObjects::_floorCube3Prefab,                  // 96 FloorCube3
        &LevelObjects::_floorCube4Prefab,                  // 97 FloorCube4
        &LevelObjects::_floorCube5Prefab,                  // 98 FloorCube5
        &LevelObjects::_floorCube6Prefab,                  // 99 FloorCube6
        &LevelObjects::_floorCube7Prefab,                  // 100 FloorCube7
        &LevelObjects::_floorCube8Prefab,                  // 101 FloorCube8
        &LevelObjects::_floorCube9Prefab,                  // 102 FloorCube9
        &LevelObjects::_floorPuzzleCube1Prefab,            // 103 FloorPuzzleCube1
        &LevelObjects::_floorPuzzleCube2Prefab,            // 104 FloorPuzzleCube2
        &LevelObjects::_floorPuzzleCube3Prefab,            // 105 FloorPuzzleCube3
        &LevelObjects::_floorPuzzleCube4Prefab,            // 106 FloorPuzzleCube4
        &LevelObjects::_floorPuzzleCube5Prefab,            // 107 FloorPuzzleCube5
        &LevelObjects::_floorPuzzleCube6Prefab,            // 108 FloorPuzzleCube6
        &LevelObjects::_floorPuzzleCube7Prefab,            // 109 FloorPuzzleCube7
        &LevelObjects::_floorPuzzleCube8Prefab,            // 110 FloorPuzzleCube8
        &LevelObjects::_floorPuzzleCube9Prefab,            // 111 FloorPuzzleCube9
        &LevelObjects::_floorPuzzleCube10Prefab,           // 112 FloorPuzzleCube10
        &LevelObjects::_floorCube10Prefab,                 // 113 FloorCube10
        &LevelObjects::_floorCube11Prefab,                 // 114 FloorCube11
        nullptr,                                           // 115 FishFeedRegular
        nullptr,                                           // 116 FishFeedTasty
        nullptr,                                           // 117 FishFeedPremium
        &LevelObjects::_aquarium,                          // 118 Aquarium
        &LevelObjects::_tutorialDoorOpener,                // 119 TutorialDoorOpener
        &LevelObjects::_electricGeneratorWithoutTerminal,  // 120 ElectricGeneratorWithoutTerminal
        &LevelObjects::_heartsShop,                        // 121 HeartsShop
        &LevelObjects::_shootingRangeEndArea,              // 122 ShootingRangeEndArea
        &LevelObjects::_activatableFloorPuzzle,            // 123 ActivatableFloorPuzzle
        &LevelObjects::_infoTerminal6,                     // 124 InfoTerminal6
        &LevelObjects::_chestGoldKey,                      // 125 ChestGoldKey
        nullptr,                                           // 126 HiddenDoor
        &LevelObjects::_infoTerminalWeaponColorMain,       // 127 InfoTerminalWeaponColorChangerMain
        &LevelObjects::_infoTerminalWeaponColor1,          // 128 InfoTerminalWeaponColorChanger1
        &LevelObjects::_infoTerminalWeaponColor2,          // 129 InfoTerminalWeaponColorChanger2
        &LevelObjects::_infoTerminalWeaponColor3,          // 130 InfoTerminalWeaponColorChanger3
        &LevelObjects::_activatableFloorHidden1,           // 131 ActivatableFloorHidden1
        &LevelObjects::_activatableFloorHidden2,           // 132 ActivatableFloorHidden2
        &LevelObjects::_shootingRangeTableShort,           // 133 ShootingRangeTableShort
        &LevelObjects::_shootingRangeTargetSpawnerShort,   // 134 ShootingRangeTargetSpawnerShort
        &LevelObjects::_fishFeedShop,                      // 135 FishFeedShop
        nullptr,                                           // 136 ChestHeartSupportDeveloper1
        nullptr,                                           // 137 ChestHeartSupportDeveloper2
        &LevelObjects::_infoTerminalHintGoBack,            // 138 InfoTerminalHintGoBack
    };
    const int i = static_cast<int>(type);
    if (i < 0 || i >= LevelObjectTypeCount || !kSlotOfType[i]) return nullptr;
    const TemplateRef& slot = this->*kSlotOfType[i];
    return slot.empty() ? nullptr : &slot;
}

const std::vector<std::string>& LevelObjects::SlotNames() {
    static const std::vector<std::string> names = [] {
        SlotNameCollector collector;
        LevelObjects().Visit(collector);
        return collector.names;
    }();
    return names;
}

std::shared_ptr<LevelObjects> LevelObjects::FromText(std::string_view text, const std::string& origin) {
    std::optional<Json::Value> value = Json::Parse(text);
    if (!value || !value->is_object()) {
        Debug::LogError("LevelObjects: " + origin + " is not a JSON object of slot names and template paths");
        return nullptr;
    }
    const auto& slots = SlotNames();
    for (auto it = value->begin(); it != value->end(); ++it) {
        if (std::find(slots.begin(), slots.end(), it.key()) == slots.end())
            Debug::LogError("LevelObjects: " + origin + " names an unknown slot \"" + it.key() + "\"");
        else if (!it.value().is_string())
            Debug::LogError("LevelObjects: " + origin + " gives slot \"" + it.key() + "\" a value that is not a template path");
    }
    auto catalogue = std::make_shared<LevelObjects>();
    Json::FromValue(*value, *catalogue);
    return catalogue;
}

std::shared_ptr<LevelObjects> LevelObjects::Load(const std::string& path) {
    const auto file = Resources::AssetPath(path + ".json");
    std::optional<std::string> text = Resources::ReadFile(file);
    if (!text) {
        Debug::LogError("LevelObjects: cannot read " + file.string());
        return nullptr;
    }
    return FromText(*text, file.string());
}
