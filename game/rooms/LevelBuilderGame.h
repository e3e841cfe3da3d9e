// The in-game level builder: builds the current room from its level file when the game scene starts.
// First pass: the floor (one whole-room piece with per-cell plates, or single tiles) and every cell's
// object, hideable objects inside hatches. One physics step later: walls, the door places of the four
// sides with their controllers, the theme light and the player; locks from the level and the world
// progress; the room controller's setup; static geometry merged under "LevelRoot".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/LevelBuilderBase.h"

class DoorController;
class RoomController;

class LevelBuilderGame : public LevelBuilderBase {
public:
    static constexpr const char* kTypeName = "LevelBuilderGame";

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void Build(LevelData& levelData) override;
    void BuildCells(LevelCellTable& cells, LevelData& levelData) override;
    // The second pass.
    void BuildEverythingElse(LevelData& levelData);

    static bool IsPuzzleCell(LevelObjectType type);
    static bool IsCellDontNeedFloor(LevelObjectType type);
    // Logic buttons 1 to 3 and chests stay under hatches in rooms that hide their active objects.
    static bool IsHiddenCell(const LevelData& level, LevelObjectType type);
    // The plate of cell (x, y) under the whole-room floor's child "floor": "plate_floor.0" + k as "00",
    // k = 66 + x − 11 y ("plate_floor.000" for (0, 6), "plate_floor.076" for (10, 0)).
    static std::string PlateName(int x, int y);
    // The plate of a cell in a built whole-room floor: columns from 11 on of a wide room are the
    // plates of the right half ("floorRight"), numbered like the left half's.
    static Transform* FindPlate(Transform* wholeFloor, int x, int y);

    // The floor chosen by the first pass: a whole-room piece unless more than five cells lack a floor
    // or a puzzle cell comes first.
    struct FloorChoice {
        bool wholeRoomFloor = true;
        bool puzzleRoom = false;
    };
    static FloorChoice ChooseFloor(const LevelCellTable& cells, const LevelData& level);

    // The tile under a LevelButton1, Turret or TreeSmall on a tiled floor, from which neighbours are
    // holes; turn 0 keeps the tile template's own rotation.
    struct HoleAwareTile {
        LevelObjectType tile = LevelObjectType::Floor;
        int turn = 0;
    };
    static HoleAwareTile TileNextToHoles(const LevelCellTable& cells, int x, int y);
    // The tile a tiled floor lays under cell (x, y): next to holes for the types that care, else Floor.
    static HoleAwareTile TileUnder(const LevelCellTable& cells, int x, int y);
    // The catalogue types a build of the level instantiates for its cells: their objects, the hatches
    // over hidden ones, the tiles of a tiled floor, the floor under a puzzle ball and the box's other
    // form. Each once, in the order the build first meets them.
    static std::vector<LevelObjectType> TypesBuiltFrom(const LevelData& level);

    void BuildActivatableFloorWithObject(const LevelCell& cell, Transform* floor);
    void CheckAndAddObjectToStaticBatchList(GameObject* newObject, std::vector<Ref<GameObject>>& list);
    void SetupDoor(const LevelDoor& levelDoor, DoorController* doorController, Vector2Int destinationRoomAdditionalCoordinates,
                   RoomController* roomController);

    const Material* GetThemeMaterial(LevelTheme theme) const;

    // The built room, for the room controller and tests.
    const std::optional<LevelData>& Level() const { return _level; }
    bool SecondPassDone() const { return _secondPassDone; }

private:
    Routine BuildEverythingElseAfterPhysicsStep();
    std::shared_ptr<Material> ThemeMaterial(LevelTheme theme) const;
    // Gives the room's theme to every renderer of `built` drawn in the base palette (floors, tiles):
    // the templates carry the base theme, the room decides.
    void PaintInTheme(GameObject* built, const std::shared_ptr<Material>& theme) const;
    GameObject* InstantiateAt(const TemplateRef& prefab, const Vector3& position, float yaw);
    void PlacePlayer(LevelSizeType sizeType);
    // Where a ray straight down from `from` first meets a non-trigger collider on the mask's layers.
    // In its own file: the physics and render headers both define a Bounds and cannot meet.
    static std::optional<Vector3> RaycastDown(const Vector3& from, float length, int mask);

    TemplateRef _playerPrefab;
    TemplateRef _levelCornerPrefabDefault;
    TemplateRef _levelCornerPrefabHigh;
    TemplateRef _levelCornerPrefabWideTypeA;
    TemplateRef _levelCornerPrefabWideTypeB;
    TemplateRef _door;
    TemplateRef _hiddenDoor;
    TemplateRef _emplyDoorPlace;
    TemplateRef _floorQuad;
    TemplateRef _floorQuadDoubleHeigh;
    TemplateRef _floorQuadDoubleWidth;  // WideA/WideB: plates of the right half under "floorRight"
    TemplateRef _downFloor;
    TemplateRef _downFloorDoubleWidth;
    AssetRef<Material> _roomTextureDefault;
    AssetRef<Material> _roomTextureStorehouse;
    AssetRef<Material> _roomTextureHall;
    AssetRef<Material> _roomTextureGarden;
    AssetRef<Material> _roomTextureShootingRange;     // concrete, yellow stripes, dark floor
    AssetRef<Material> _roomTextureFinalBossDungeon;  // dark purple, crimson, near-black floor
    TemplateRef _directionLightBase;
    TemplateRef _directionLightStorehouse;
    TemplateRef _directionLightHall;
    TemplateRef _directionLightGarden;
    TemplateRef _directionLightBoss;
    TemplateRef _directionLightShootingRange;
    int _mask = WorldRooms::FloorLayerMask;  // layers the player's spawn ray may hit

    std::optional<std::vector<Ref<GameObject>>> _staticBatchingList;
    Ref<GameObject> _levelRoot;  // "LevelRoot", found at the first static object of a build
    std::optional<LevelData> _level;
    bool _secondPassDone = false;
};
