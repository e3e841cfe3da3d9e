// The object catalogue: one object-template reference per slot, and which slot each LevelObjectType is
// built from. The asset is assets/catalogue/LevelObjects.json, slot name → template path:
//
//   {"_floorPrefab":"templates/Floor","_lowBlockPrefab":"templates/LowBlock", …}
//
// Reached as an asset ("catalogue/LevelObjects") so a builder can hold it in a field:
//   AssetRef<LevelObjects> _levelObjects{"catalogue/LevelObjects"};
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TemplateRef.h"
#include "game/persistence/PersistenceTypes.h"

// Holds every template reference as a named member and reaches them in two ways: by name through
// Visit, for loading, copying and releasing, and by type through an array of pointers, for
// GetPrefab. The table in WorldFacts joins the two by naming a slot for a type. There are 122
// slots for 139 types, so at least 17 types share a slot with another type or have none.
class LevelObjects {
public:
    // Relative to assets/ and without the extension, which Load adds when it resolves the path.
    static constexpr const char* DefaultPath = "catalogue/LevelObjects";

    // Leaves the slots empty but already indexed, so GetPrefab can be called at once and returns
    // nullptr for each type until slots are filled.
    LevelObjects();
    // Written out because a memberwise copy would also copy the type index, whose pointers would
    // then lead into the other catalogue. Declaring the copy operations also means there are no
    // implicit moves: moving a catalogue copies it.
    LevelObjects(const LevelObjects& other);
    // Replaces each slot with the other catalogue's and rebuilds the index over this object's own
    // slots. Assigning a catalogue to itself does nothing.
    LevelObjects& operator=(const LevelObjects& other);

    // The template of the type's slot (the slot column of WorldFacts); nullptr for types without one (and values outside 0 to 138),
    // or when the asset leaves the slot empty.
    const TemplateRef* GetPrefab(LevelObjectType type) const;

    // Lets go of the templates the slots have loaded: the catalogue lives as long as the game, and
    // its slots would keep every template ever built from the cache's trims. The next use of a slot
    // loads its template through the cache again.
    void ReleaseTemplates();

    // Reads assets/<path>.json. Nothing when the file is missing or not a JSON object; a key that names
    // no slot, or a value that is not a path, is logged with the file name (the rest still loads).
    static std::shared_ptr<LevelObjects> Load(const std::string& path = DefaultPath);
    // The same from text (`origin` names it in log lines).
    static std::shared_ptr<LevelObjects> FromText(std::string_view text, const std::string& origin);
    // Slot names in declaration order.
    static const std::vector<std::string>& SlotNames();

    // The single list of slots. V needs a Field(const char*, TemplateRef&), called once per slot.
    // A slot missing here would still compile, but its JSON key would be reported as unknown, and
    // copying and ReleaseTemplates would pass it by. Names must be string literals, because the
    // index builder and the copier keep views of them. The order must be the same on each call, as
    // the copier pairs slots by position.
    template <class V>
    void Visit(V& v) {
        // The string is both the key in the JSON asset and the name looked up from the type table,
        // so renaming a slot means changing the asset and the table along with this line.
        v.Field("_floorPrefab", _floorPrefab);
        v.Field("_floorCube1Prefab", _floorCube1Prefab);
        v.Field("_floorCube2Prefab", _floorCube2Prefab);
        v.Field("_floorCube3Prefab", _floorCube3Prefab);
        v.Field("_floorCube4Prefab", _floorCube4Prefab);
        v.Field("_floorCube5Prefab", _floorCube5Prefab);
        v.Field("_floorCube6Prefab", _floorCube6Prefab);
        v.Field("_floorCube7Prefab", _floorCube7Prefab);
        v.Field("_floorCube8Prefab", _floorCube8Prefab);
        v.Field("_floorCube9Prefab", _floorCube9Prefab);
        // Type numbers do not follow this order: FloorCube9 is 102, but FloorCube10 is 113, after
        // the ten FloorPuzzleCube values. A slot therefore cannot be computed from a type's
        // number; only the table's slot name links them.
        v.Field("_floorCube10Prefab", _floorCube10Prefab);
        v.Field("_floorCube11Prefab", _floorCube11Prefab);
        v.Field("_floorPuzzleCube1Prefab", _floorPuzzleCube1Prefab);
        v.Field("_floorPuzzleCube2Prefab", _floorPuzzleCube2Prefab);
        v.Field("_floorPuzzleCube3Prefab", _floorPuzzleCube3Prefab);
        v.Field("_floorPuzzleCube4Prefab", _floorPuzzleCube4Prefab);
        v.Field("_floorPuzzleCube5Prefab", _floorPuzzleCube5Prefab);
        v.Field("_floorPuzzleCube6Prefab", _floorPuzzleCube6Prefab);
        v.Field("_floorPuzzleCube7Prefab", _floorPuzzleCube7Prefab);
        v.Field("_floorPuzzleCube8Prefab", _floorPuzzleCube8Prefab);
        v.Field("_floorPuzzleCube9Prefab", _floorPuzzleCube9Prefab);
        v.Field("_floorPuzzleCube10Prefab", _floorPuzzleCube10Prefab);
        // The Prefab ending is not used throughout. Names are compared exactly, so a key
        // "_floorButtonPrefab" in the asset would be logged as unknown and this slot would stay
        // empty.
        v.Field("_floorButton", _floorButton);
        v.Field("_floorHolePrefab", _floorHolePrefab);
        // Position in the walk says nothing about the type: this is slot 24 counting from 0, while
        // LowBlock is type 1.
        v.Field("_lowBlockPrefab", _lowBlockPrefab);
        v.Field("_lowBlockWidePrefab", _lowBlockWidePrefab);
        v.Field("_blockSidePrefab", _blockSidePrefab);
        v.Field("_blockCornerPrefab", _blockCornerPrefab);
        v.Field("_blockCenterPrefab", _blockCenterPrefab);
        v.Field("_enemyMeleePrefab", _enemyMeleePrefab);
        v.Field("_enemyMoveLineAndShotPrefab", _enemyMoveLineAndShotPrefab);
        v.Field("_enemySaw", _enemySaw);
        // Slot names need not repeat the enumeration's. It has no EnemyJumping, only
        // EnemyMeleeJump (45), so look in the type table, not at the spelling, to see which type
        // uses a slot.
        v.Field("_enemyJumping", _enemyJumping);
        v.Field("_enemyFlying", _enemyFlying);
        v.Field("_hiddenTurret", _hiddenTurret);
        v.Field("_boss1Prefab", _boss1Prefab);
        v.Field("_boss2Prefab", _boss2Prefab);
        v.Field("_boss3Prefab", _boss3Prefab);
        v.Field("_boss4Prefab", _boss4Prefab);
        v.Field("_boss5Prefab", _boss5Prefab);
        v.Field("_boss6Prefab", _boss6Prefab);
        v.Field("_boss7Prefab", _boss7Prefab);
        v.Field("_bossFinalPrefab", _bossFinalPrefab);
        v.Field("_finalBossComputerPrefab", _finalBossComputerPrefab);
        // LevelObjectType has no value of this name. GetPrefab can return a slot only if some
        // table row names it; Visit reaches it either way.
        v.Field("_playerPrefab", _playerPrefab);
        v.Field("_silverKeyPrefab", _silverKeyPrefab);
        v.Field("_levelButton1", _levelButton1);
        v.Field("_levelButton2", _levelButton2);
        v.Field("_levelButton3", _levelButton3);
        // The spelling is part of the JSON key and has to stay as it is for existing assets to
        // load.
        v.Field("_levelButtonUnhided", _levelButtonUnhided);
        v.Field("_levelButtonOnHighBlock", _levelButtonOnHighBlock);
        v.Field("_liftHorizontal", _liftHorizontal);
        v.Field("_activatableFloor", _activatableFloor);
        v.Field("_activatableFloorPuzzle", _activatableFloorPuzzle);
        v.Field("_activatableFloorHidden1", _activatableFloorHidden1);
        v.Field("_activatableFloorHidden2", _activatableFloorHidden2);
        v.Field("_box", _box);
        v.Field("_boxWithHealth", _boxWithHealth);
        v.Field("_treeSmall", _treeSmall);
        v.Field("_grass", _grass);
        v.Field("_grassWide", _grassWide);
        // Thirteen chest slots start here. Being a chest is not decided by the slot:
        // LevelCell::IsChest reads the Chest flag from the type's table row, so a new chest needs
        // that flag as well as a template.
        v.Field("_chestSword", _chestSword);
        v.Field("_chestSword3", _chestSword3);
        v.Field("_chestPistol", _chestPistol);
        v.Field("_chestPistol3", _chestPistol3);
        v.Field("_chestSilverKey", _chestSilverKey);
        v.Field("_chestGoldKey", _chestGoldKey);
        v.Field("_chestMoney50", _chestMoney50);
        v.Field("_chestMoney100", _chestMoney100);
        v.Field("_chestHeart", _chestHeart);
        // Another name that differs from the enumeration, where the nearest value is
        // ChestPersonalMap (60).
        v.Field("_chestMap", _chestMap);
        v.Field("_chestTeleportRecipe", _chestTeleportRecipe);
        v.Field("_chestBackpackRecipe", _chestBackpackRecipe);
        v.Field("_chestRocketBoots", _chestRocketBoots);
        v.Field("_laser", _laser);
        v.Field("_puzzleBall", _puzzleBall);
        v.Field("_puzzleFloor", _puzzleFloor);
        // The active and disabled columns are separate slots, matching two separate types (81 and
        // 82), so the starting state can be chosen by the type in the level file.
        v.Field("_puzzleActivatableColumnActive", _puzzleActivatableColumnActive);
        v.Field("_puzzleActivatableColumnDisabled", _puzzleActivatableColumnDisabled);
        v.Field("_shelf", _shelf);
        v.Field("_shelfWide", _shelfWide);
        v.Field("_heal", _heal);
        v.Field("_electricGenerator", _electricGenerator);
        v.Field("_electricGeneratorWithoutTerminal", _electricGeneratorWithoutTerminal);
        // The enumeration's nearest value is BridgeHorizontal (28); there is no plain Bridge.
        v.Field("_bridge", _bridge);
        v.Field("_turret", _turret);
        v.Field("_logicMachine1", _logicMachine1);
        v.Field("_logicMachine2", _logicMachine2);
        v.Field("_logicMachine3", _logicMachine3);
        v.Field("_bombShop", _bombShop);
        v.Field("_medicineShop", _medicineShop);
        v.Field("_heartsShop", _heartsShop);
        v.Field("_fishFeedShop", _fishFeedShop);
        v.Field("_teleport", _teleport);
        v.Field("_stairs", _stairs);
        v.Field("_workbench", _workbench);
        v.Field("_cola", _cola);
        v.Field("_hologram", _hologram);
        v.Field("_infoTerminal1", _infoTerminal1);
        v.Field("_infoTerminal2", _infoTerminal2);
        v.Field("_infoTerminal3", _infoTerminal3);
        v.Field("_infoTerminal4", _infoTerminal4);
        v.Field("_infoTerminal5", _infoTerminal5);
        v.Field("_infoTerminal6", _infoTerminal6);
        // InfoTerminalHintGoBack is the highest type, 138, yet this slot is number 104 counting
        // from 0. A new slot can go anywhere in the list without moving a type, because the index
        // is rebuilt by name.
        v.Field("_infoTerminalHintGoBack", _infoTerminalHintGoBack);
        v.Field("_infoTerminalRateUs", _infoTerminalRateUs);
        // The four weapon colour slots leave out the word Changer that the enumeration values 127
        // to 130 carry.
        v.Field("_infoTerminalWeaponColorMain", _infoTerminalWeaponColorMain);
        v.Field("_infoTerminalWeaponColor1", _infoTerminalWeaponColor1);
        v.Field("_infoTerminalWeaponColor2", _infoTerminalWeaponColor2);
        v.Field("_infoTerminalWeaponColor3", _infoTerminalWeaponColor3);
        v.Field("_mapTable", _mapTable);
        v.Field("_aquarium", _aquarium);
        v.Field("_tutorialDoorOpener", _tutorialDoorOpener);
        v.Field("_spawnPoint", _spawnPoint);
        v.Field("_shootingRangeTerminal", _shootingRangeTerminal);
        v.Field("_shootingRangeTargetSpawner1", _shootingRangeTargetSpawner1);
        v.Field("_shootingRangeTargetSpawner2", _shootingRangeTargetSpawner2);
        v.Field("_shootingRangeTargetSpawner3", _shootingRangeTargetSpawner3);
        v.Field("_shootingRangeTargetSpawnerShort", _shootingRangeTargetSpawnerShort);
        v.Field("_shootingRangeTable", _shootingRangeTable);
        v.Field("_shootingRangeTableShort", _shootingRangeTableShort);
        // The 122nd and last call, which leaves the copier's position equal to the number of slots
        // it collected.
        v.Field("_shootingRangeEndArea", _shootingRangeEndArea);
    }

private:
    // Both helpers are only declared here and defined in the source file, as nothing outside the
    // class's own code uses them.
    struct SlotPointerCollector;
    struct SlotCopier;
    // Has to run once in each new object before GetPrefab is of use; the default constructor and
    // the assignment both do so. Changing what a slot holds needs no new run, because slots are
    // indexed by address.
    void IndexSlots();

    // Indexed by the type's integer value, 0 to 138. Entries point at the members below in this
    // same object, or are nullptr for a type whose row names no slot. They are never owned and
    // must not outlive the catalogue or be copied to another one.
    std::array<const TemplateRef*, LevelObjectTypeCount> _slotOfType{};

    // Each slot is a member of its own, not an element of a container, so its address is fixed for
    // the life of the catalogue and the index can rely on it. A slot whose key is absent from the
    // asset stays empty, and GetPrefab then answers nullptr for its types.
    TemplateRef _floorPrefab;
    TemplateRef _floorCube1Prefab;
    TemplateRef _floorCube2Prefab;
    TemplateRef _floorCube3Prefab;
    TemplateRef _floorCube4Prefab;
    TemplateRef _floorCube5Prefab;
    TemplateRef _floorCube6Prefab;
    TemplateRef _floorCube7Prefab;
    TemplateRef _floorCube8Prefab;
    TemplateRef _floorCube9Prefab;
    TemplateRef _floorCube10Prefab;
    TemplateRef _floorCube11Prefab;
    TemplateRef _floorPuzzleCube1Prefab;
    TemplateRef _floorPuzzleCube2Prefab;
    TemplateRef _floorPuzzleCube3Prefab;
    TemplateRef _floorPuzzleCube4Prefab;
    TemplateRef _floorPuzzleCube5Prefab;
    TemplateRef _floorPuzzleCube6Prefab;
    TemplateRef _floorPuzzleCube7Prefab;
    TemplateRef _floorPuzzleCube8Prefab;
    TemplateRef _floorPuzzleCube9Prefab;
    TemplateRef _floorPuzzleCube10Prefab;
    TemplateRef _floorButton;
    TemplateRef _floorHolePrefab;
    TemplateRef _lowBlockPrefab;
    TemplateRef _lowBlockWidePrefab;
    TemplateRef _blockSidePrefab;
    TemplateRef _blockCornerPrefab;
    TemplateRef _blockCenterPrefab;
    TemplateRef _enemyMeleePrefab;
    TemplateRef _enemyMoveLineAndShotPrefab;
    TemplateRef _enemySaw;
    TemplateRef _enemyJumping;
    TemplateRef _enemyFlying;
    TemplateRef _hiddenTurret;
    TemplateRef _boss1Prefab;
    TemplateRef _boss2Prefab;
    TemplateRef _boss3Prefab;
    TemplateRef _boss4Prefab;
    TemplateRef _boss5Prefab;
    TemplateRef _boss6Prefab;
    TemplateRef _boss7Prefab;
    TemplateRef _bossFinalPrefab;
    TemplateRef _finalBossComputerPrefab;
    TemplateRef _playerPrefab;
    TemplateRef _silverKeyPrefab;
    TemplateRef _levelButton1;
    TemplateRef _levelButton2;
    TemplateRef _levelButton3;
    TemplateRef _levelButtonUnhided;
    TemplateRef _levelButtonOnHighBlock;
    TemplateRef _liftHorizontal;
    TemplateRef _activatableFloor;
    TemplateRef _activatableFloorPuzzle;
    TemplateRef _activatableFloorHidden1;
    TemplateRef _activatableFloorHidden2;
    TemplateRef _box;
    TemplateRef _boxWithHealth;
    TemplateRef _treeSmall;
    TemplateRef _grass;
    TemplateRef _grassWide;
    TemplateRef _chestSword;
    TemplateRef _chestSword3;
    TemplateRef _chestPistol;
    TemplateRef _chestPistol3;
    TemplateRef _chestSilverKey;
    TemplateRef _chestGoldKey;
    TemplateRef _chestMoney50;
    TemplateRef _chestMoney100;
    TemplateRef _chestHeart;
    TemplateRef _chestMap;
    TemplateRef _chestTeleportRecipe;
    TemplateRef _chestBackpackRecipe;
    TemplateRef _chestRocketBoots;
    TemplateRef _laser;
    TemplateRef _puzzleBall;
    TemplateRef _puzzleFloor;
    TemplateRef _puzzleActivatableColumnActive;
    TemplateRef _puzzleActivatableColumnDisabled;
    TemplateRef _shelf;
    TemplateRef _shelfWide;
    TemplateRef _heal;
    TemplateRef _electricGenerator;
    TemplateRef _electricGeneratorWithoutTerminal;
    TemplateRef _bridge;
    TemplateRef _turret;
    TemplateRef _logicMachine1;
    TemplateRef _logicMachine2;
    TemplateRef _logicMachine3;
    TemplateRef _bombShop;
    TemplateRef _medicineShop;
    TemplateRef _heartsShop;
    TemplateRef _fishFeedShop;
    TemplateRef _teleport;
    TemplateRef _stairs;
    TemplateRef _workbench;
    TemplateRef _cola;
    TemplateRef _hologram;
    TemplateRef _infoTerminal1;
    TemplateRef _infoTerminal2;
    TemplateRef _infoTerminal3;
    TemplateRef _infoTerminal4;
    TemplateRef _infoTerminal5;
    TemplateRef _infoTerminal6;
    TemplateRef _infoTerminalHintGoBack;
    TemplateRef _infoTerminalRateUs;
    TemplateRef _infoTerminalWeaponColorMain;
    TemplateRef _infoTerminalWeaponColor1;
    TemplateRef _infoTerminalWeaponColor2;
    TemplateRef _infoTerminalWeaponColor3;
    TemplateRef _mapTable;
    TemplateRef _aquarium;
    TemplateRef _tutorialDoorOpener;
    TemplateRef _spawnPoint;
    TemplateRef _shootingRangeTerminal;
    TemplateRef _shootingRangeTargetSpawner1;
    TemplateRef _shootingRangeTargetSpawner2;
    TemplateRef _shootingRangeTargetSpawner3;
    TemplateRef _shootingRangeTargetSpawnerShort;
    TemplateRef _shootingRangeTable;
    TemplateRef _shootingRangeTableShort;
    // To add a slot, declare it here, add its line to Visit, and name it in the table row of each
    // type built from it. A table row without a matching Visit line trips the assertion in
    // IndexSlots.
    TemplateRef _shootingRangeEndArea;
};
