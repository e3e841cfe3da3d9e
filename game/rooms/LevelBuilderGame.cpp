/*
 * Builds the current room in two passes and puts the player in it. Start loads the level and Build
 * lays the floor and the cell objects at once; after the next fixed step BuildEverythingElse adds
 * door places, walls, light and player, applies the locks, sets up the RoomController and merges
 * small static meshes. Both passes share _level, the cached level root and _staticBatchingList,
 * which Build creates, the passes fill and the end of the second pass drops. The choice of floor
 * and tiles also serves TypesBuiltFrom, which lists the types a level can bring without building
 * it.
 */
#include "game/rooms/LevelBuilderGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatching.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/app/SoundController.h"
#include "game/combat/BombTimerBulletController.h"
#include "game/combat/PlayerController.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "game/rooms/RoomWallMaterialChanger.h"

GEARKEEP_REGISTER_COMPONENT(LevelBuilderGame);

namespace {

// The plates of a whole-room floor are drawn one by one (holes switch single plates off) but collide as
// few boxes as cover the shown plates: runs of plates along a row, and runs that repeat row after row as
// one box. A body on the floor then touches one or two boxes instead of a dozen plates, which keeps the
// physics step and the room build cheap.
void AddMergedFloorColliders(GameObject* wholeFloor) {
    constexpr float kPlateSize = 1.1f;  // plates overlap by 0.1 so nothing slips through a seam
    constexpr float kThickness = 0.2f;
    struct Run {
        long left, right;      // local x of the first and the last plate, in hundredths
        long near, far;        // local z of the first and the last row
        bool carried = false;  // on into the next row
    };
    for (const char* halfName : {"floor", "floorRight"}) {
        Transform* half = wholeFloor->transform()->Find(halfName);
        if (!half) continue;
        // Whole hundredths make exact keys: a z of 0.99999 and one of 1.0 both round to 100 and
        // share a row, where raw floats would split it. The map also hands the rows out in rising
        // z, which the joining of rows below relies on.
        std::map<long, std::vector<long>> rows;  // local z → local x of each shown plate, in hundredths
        int layer = -1;
        for (Transform* plate : half->children()) {
            // A plate that is switched off is a hole, so no box may cover it.
            if (!plate->gameObject()->activeSelf()) continue;
            Vector3 p = plate->localPosition();
            rows[std::lround(p.z * 100)].push_back(std::lround(p.x * 100));
            layer = plate->gameObject()->layer;
        }
        // The boxes sit on the half and not on the plates, so the half takes over the layer of a
        // shown plate. With no plate shown it keeps its own layer and gets no box.
        if (layer >= 0) half->gameObject()->layer = layer;
        std::vector<Run> open, done;
        for (auto& [z, xs] : rows) {
            std::sort(xs.begin(), xs.end());
            std::vector<Run> row;
            size_t start = 0;
            // Goes one step past the end so that the last run is closed too. Plates at -500, -400
            // and -200 give two runs, -500 to -400 and -200 to -200.
            for (size_t i = 1; i <= xs.size(); ++i) {
                // A distance of 99 to 101 hundredths counts as the next plate, which leaves room
                // for rounding.
                if (i < xs.size() && std::labs(xs[i] - xs[i - 1] - 100) <= 1) continue;
                row.push_back({xs[start], xs[i - 1], z, z, false});
                start = i;
            }
            // A run under the same run of the row before carries that box on; the others end here.
            for (Run& run : row)
                for (Run& o : open)
                    if (o.left == run.left && o.right == run.right && std::labs(z - o.far - 100) <= 1) {
                        run.near = o.near;
                        o.carried = true;
                    }
            // A carried run lives on in the new row's run, which has taken over its near edge.
            // Adding it here as well would put two boxes over the same plates.
            for (const Run& o : open)
                if (!o.carried) done.push_back(o);
            open = std::move(row);
        }
        // No row follows, so the runs still open end at the last row.
        done.insert(done.end(), open.begin(), open.end());
        for (const Run& run : done) {
            auto* box = half->gameObject()->AddComponent<BoxCollider>();
            // Dividing the sum by 200 averages the two ends and turns hundredths into units: a run
            // from -500 to 500 is centred at 0 and is 10 + 1.1 = 11.1 wide. Lowering the centre by
            // half the thickness puts the top of the box at local height 0.
            box->SetCenter({static_cast<float>(run.left + run.right) / 200.0f, -kThickness * 0.5f,
                            static_cast<float>(run.near + run.far) / 200.0f});
            box->SetSize({static_cast<float>(run.right - run.left) / 100.0f + kPlateSize, kThickness,
                          static_cast<float>(run.far - run.near) / 100.0f + kPlateSize});
        }
    }
}

constexpr const char* kLevelRootName = "LevelRoot";
constexpr const char* kMainMenuScene = "MainMenuScene";
constexpr size_t kMaxBatchedMeshVertices = 64;  // a cube has 24
constexpr int kInstancedEnough = 8;             // copies of one mesh and material that draw well instanced

// The values index the doors and sideObjects arrays of the second pass and the table in
// SideDirection, so that table must keep this order.
enum Side { SideUp = 0, SideRight = 1, SideDown = 2, SideLeft = 3, SideCount = 4 };

Direction SideDirection(int side) {
    static const Direction directions[SideCount] = {Direction::Up, Direction::Right, Direction::Down, Direction::Left};
    return directions[side];
}

// Any value outside the enumeration builds as a default room.
std::string SizeTypeName(LevelSizeType sizeType) {
    std::string_view name = LevelSizeTypeName(sizeType);
    return std::string(name.empty() ? "Default" : name);
}

// Where the door place of a side stands, or nothing where the walls template closes that side.
struct SidePlace {
    bool exists = false;
    Vector3 position{0, 0, 0};
    float yaw = 0;
};

// The size type decides which sides are open: HightA has no place on the left and right, WideA
// none at the top and bottom, and other types except WideB have all four. The yaw turns one
// template to fit each side, from 0 at the bottom to 180 at the top.
SidePlace SidePlaceOf(LevelSizeType sizeType, int side, float hW, float hD) {
    bool defaultSides = sizeType != LevelSizeType::HightA && sizeType != LevelSizeType::WideA && sizeType != LevelSizeType::WideB;
    bool vertical = side == SideUp || side == SideDown;
    // This type has one place above its right half and one below its left half, so x is a fixed
    // 5.5 either way instead of the middle of the wall.
    if (sizeType == LevelSizeType::WideB) {
        if (side == SideUp) return {true, {5.5f, 0, hD}, 180};
        if (side == SideDown) return {true, {-5.5f, 0, -hD}, 0};
        return {};
    }
    if (!defaultSides && sizeType == LevelSizeType::HightA && !vertical) return {};
    if (!defaultSides && sizeType == LevelSizeType::WideA && vertical) return {};
    switch (side) {
        case SideUp:
            return {true, {0, 0, hD}, 180};
        case SideDown:
            return {true, {0, 0, -hD}, 0};
        case SideRight:
            return {true, {hW, 0, 0}, 270};
        default:
            return {true, {-hW, 0, 0}, 90};
    }
}

// Offset from this room's place to the room behind the door of a side.
Vector2Int NeighbourOffset(LevelSizeType sizeType, int side) {
    // The offset is counted from the room's own place, so a door on the far half of a two-place
    // room leads one place further: right out of WideA is (2, 0), down out of HightA is (0, -2),
    // and up out of the right half of WideB is (1, 1).
    switch (side) {
        case SideUp:
            return sizeType == LevelSizeType::WideB ? Vector2Int{1, 1} : Vector2Int{0, 1};
        case SideRight:
            return sizeType == LevelSizeType::WideA ? Vector2Int{2, 0} : Vector2Int{1, 0};
        case SideDown:
            return sizeType == LevelSizeType::HightA ? Vector2Int{0, -2} : Vector2Int{0, -1};
        default:
            return {-1, 0};
    }
}

// Turns the offsets of NeighbourOffset back into sides. In (1, 1) x is not larger than y, so it
// counts as Up, the WideB door it belongs to; (2, 0) gives Right and (0, -2) gives Down.
int SideOfOffset(Vector2Int d) {
    if (std::abs(d.x) > std::abs(d.y)) return d.x >= 1 ? SideRight : SideLeft;
    return d.y >= 1 ? SideUp : SideDown;
}

std::string RoomText() { return "room " + std::to_string(GameData::GetCurrentRoomNumber()); }

}  // namespace

void LevelBuilderGame::VisitFields(FieldVisitor& v) {
    LevelBuilderBase::VisitFields(v);
    v.Field("_playerPrefab", _playerPrefab);
    v.Field("_levelCornerPrefabDefault", _levelCornerPrefabDefault);
    v.Field("_levelCornerPrefabHigh", _levelCornerPrefabHigh);
    v.Field("_levelCornerPrefabWideTypeA", _levelCornerPrefabWideTypeA);
    v.Field("_levelCornerPrefabWideTypeB", _levelCornerPrefabWideTypeB);
    v.Field("_door", _door);
    v.Field("_hiddenDoor", _hiddenDoor);
    v.Field("_emplyDoorPlace", _emplyDoorPlace);
    v.Field("_floorQuad", _floorQuad);
    v.Field("_floorQuadDoubleHeigh", _floorQuadDoubleHeigh);
    v.Field("_floorQuadDoubleWidth", _floorQuadDoubleWidth);
    v.Field("_downFloor", _downFloor);
    v.Field("_downFloorDoubleWidth", _downFloorDoubleWidth);
    v.Field("_roomTextureDefault", _roomTextureDefault);
    v.Field("_roomTextureStorehouse", _roomTextureStorehouse);
    v.Field("_roomTextureHall", _roomTextureHall);
    v.Field("_roomTextureGarden", _roomTextureGarden);
    v.Field("_roomTextureShootingRange", _roomTextureShootingRange);
    v.Field("_roomTextureFinalBossDungeon", _roomTextureFinalBossDungeon);
    v.Field("_directionLightBase", _directionLightBase);
    v.Field("_directionLightStorehouse", _directionLightStorehouse);
    v.Field("_directionLightHall", _directionLightHall);
    v.Field("_directionLightGarden", _directionLightGarden);
    v.Field("_directionLightBoss", _directionLightBoss);
    v.Field("_directionLightShootingRange", _directionLightShootingRange);
    v.Field("_mask", _mask);  // layer bits
}

void LevelBuilderGame::Start() {
    // The bomb controller reaches the door blasting of the usable objects through this static
    // pointer, so it is set before the room and its bombs exist.
    BombTimerBulletController::s_ExplodeBombDoors = &UsableObjectController::ExplodeBombDoors;
    int room = GameData::GetCurrentRoomNumber();
    std::string failure;
    // A missing file and an unreadable one both come back empty here; Exists tells them apart
    // below so that the log names the right cause.
    std::optional<LevelData> level = LevelLoader::Load(room, &failure);
    if (!level) {
        // Without a level there is no room to play in: back to the main menu rather than an empty scene.
        const std::string file = "Levels/" + std::to_string(room);
        if (LevelLoader::Exists(room))
            Debug::LogError("Level builder: the level file of the current room " + std::to_string(room) + " (" + file +
                            ") could not be read" + (failure.empty() ? std::string() : ": " + failure) + "; loading " + kMainMenuScene);
        else
            Debug::LogError("Level builder: no level file for the current room " + std::to_string(room) + " (" + file +
                            "); loading " + kMainMenuScene);
        // The scene is looked up first so that no load is tried for a missing one; a failed lookup
        // and a failed load end in the same error.
        if (!SceneManager::SceneExists(kMainMenuScene) || !SceneManager::LoadScene(kMainMenuScene))
            Debug::LogError(std::string("Level builder: there is no scene ") + kMainMenuScene + " to fall back to");
        return;
    }
    _level = std::move(*level);
    // Has to come before Build, because CellPlace adds StartPosition to the column and row of each
    // cell.
    StartPosition = StartPositionOf(*_level);
    Build(*_level);
}

void LevelBuilderGame::Build(LevelData& levelData) {
    // The first pass already adds static objects through BuildCells, so the list must exist before
    // the base Build runs. The root lookup is dropped with it, so that a new build searches the
    // scene again.
    _staticBatchingList.emplace();
    _levelRoot.Reset();
    _secondPassDone = false;
    LevelBuilderBase::Build(levelData);
    // The second pass runs after this call has returned, so it needs a level that the builder
    // owns. Copying after the first pass keeps the box types BuildCells may have changed. A call
    // from Start passes _level itself, and then nothing is copied.
    if (!_level || &*_level != &levelData) _level = levelData;
    StartRoutine(BuildEverythingElseAfterPhysicsStep());
}

Routine LevelBuilderGame::BuildEverythingElseAfterPhysicsStep() {
    // Puts a physics step between laying the floor and the ray that PlacePlayer casts down on to
    // it.
    co_await NextFixedStep{};
    if (_level) BuildEverythingElse(*_level);
}

bool LevelBuilderGame::IsPuzzleCell(LevelObjectType type) { return ObjectTypeInfoOf(type).Has(ObjectFlag::PuzzlePiece); }

bool LevelBuilderGame::IsCellDontNeedFloor(LevelObjectType type) { return ObjectTypeInfoOf(type).Has(ObjectFlag::NeedsNoFloor); }

// The type's flag counts just in levels that ask for hiding; elsewhere the same object stands
// openly on its cell.
bool LevelBuilderGame::IsHiddenCell(const LevelData& level, LevelObjectType type) {
    return level.hideActiveObjects && ObjectTypeInfoOf(type).Has(ObjectFlag::HidesUnderHatch);
}

std::string LevelBuilderGame::PlateName(int x, int y) {
    // Numbers run from the highest of seven rows down, eleven to a row: (0, 6) is 0, (10, 6) is 10
    // and (0, 0) is 66, named plate_floor.066. One row higher, (2, 7) gives 66 + 2 - 77 = -9,
    // named plate_floor.0-09.
    int k = 66 + x - 11 * y;
    char digits[16];
    // Two digits at least, the sign in front (a tall room's upper rows give negative numbers).
    std::snprintf(digits, sizeof digits, k < 0 ? "-%02d" : "%02d", std::abs(k));
    return std::string("plate_floor.0") + digits;
}

Transform* LevelBuilderGame::FindPlate(Transform* wholeFloor, int x, int y) {
    if (!wholeFloor) return nullptr;
    // The right half counts its own columns from 0, so x = 14 asks floorRight for column 3.
    if (x >= DefaultLevelWidth)
        if (Transform* right = wholeFloor->Find("floorRight")) return right->Find(PlateName(x - DefaultLevelWidth, y));
    Transform* plates = wholeFloor->Find("floor");
    return plates ? plates->Find(PlateName(x, y)) : nullptr;
}

// The ready-made whole floor stays as long as no more than five cells hide their object or need no
// floor. The sixth such cell, or a puzzle piece in the open, switches the room to single tiles.
// The scan goes column by column and ends at whichever it meets first. Hiding is tested before the
// puzzle flag, so a puzzle piece under a hatch counts as one of the five.
LevelBuilderGame::FloorChoice LevelBuilderGame::ChooseFloor(const LevelCellTable& cells, const LevelData& level) {
    int count = 0;
    for (int x = 0; x < cells.width; ++x) {
        for (int y = 0; y < cells.height; ++y) {
            LevelObjectType type = cells.At(x, y).type;
            if (IsHiddenCell(level, type)) {
                ++count;
            } else if (IsPuzzleCell(type)) {
                return {false, true};
            } else if (IsCellDontNeedFloor(type)) {
                ++count;
            }
            if (count > 5) return {false, false};
        }
    }
    return {true, false};
}

LevelBuilderGame::HoleAwareTile LevelBuilderGame::TileNextToHoles(const LevelCellTable& cells, int x, int y) {
    // A place outside the grid counts as no hole, so the bounds test also guards the table lookup
    // for tiles at the room's edge.
    auto hole = [&](int nx, int ny) { return cells.Contains(nx, ny) && cells.At(nx, ny).type == LevelObjectType::FloorHole; };
    bool l = hole(x - 1, y), r = hole(x + 1, y), d = hole(x, y - 1), u = hole(x, y + 1);
    using T = LevelObjectType;
    // Keyed by the holes: L R D U.
    if (l && r && d && u) return {T::FloorCube4, 0};
    // With three holes one piece serves all four cases and its turn shows which side is still
    // solid: 0 for the right, 180 for the left, 270 for up and 90 for down.
    if (!l && r && d && u) return {T::FloorCube7, 180};
    if (l && !r && d && u) return {T::FloorCube7, 0};
    if (!l && !r && d && u) return {T::FloorCube6, 0};
    if (l && r && d && !u) return {T::FloorCube7, 270};
    if (l && r && !d && u) return {T::FloorCube7, 90};
    if (l && r && !d && !u) return {T::FloorCube6, 90};
    if (l && !r && !d && !u) return {T::FloorCube3, 270};
    if (!l && r && !d && !u) return {T::FloorCube3, 90};
    if (!l && r && d && !u) return {T::FloorCube2, 90};
    return {T::Floor, 0};
}

LevelBuilderGame::HoleAwareTile LevelBuilderGame::TileUnder(const LevelCellTable& cells, int x, int y) {
    const LevelObjectType type = cells.At(x, y).type;
    // Just these three types look at their neighbours; other cells take the default tile whatever
    // lies beside them.
    if (type == LevelObjectType::LevelButton1 || type == LevelObjectType::Turret || type == LevelObjectType::TreeSmall)
        return TileNextToHoles(cells, x, y);
    return {};
}

// Follows the decisions of BuildCells cell by cell without making an object, so a change to what a
// cell builds has to be made in both. Each type is listed once, in the order it is first met, and
// None is left out.
std::vector<LevelObjectType> LevelBuilderGame::TypesBuiltFrom(const LevelData& level) {
    std::vector<LevelObjectType> types;
    auto add = [&](LevelObjectType type) {
        if (type != LevelObjectType::None && std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    };
    const LevelCellTable cells = LevelCellTable::FromLevel(level);
    const FloorChoice choice = ChooseFloor(cells, level);
    for (int x = 0; x < cells.width; ++x) {
        for (int y = 0; y < cells.height; ++y) {
            const LevelObjectType type = cells.At(x, y).type;
            if (IsHiddenCell(level, type)) {
                add(choice.puzzleRoom ? LevelObjectType::ActivatableFloorPuzzle : LevelObjectType::ActivatableFloor);
                add(type);
                continue;
            }
            if (!IsCellDontNeedFloor(type) && !choice.wholeRoomFloor) add(TileUnder(cells, x, y).tile);
            if (type == LevelObjectType::FloorHole) continue;
            add(type);
            // The storyline decides at build time which of the two boxes stands here, and this
            // list does not read it, so it names both.
            if (type == LevelObjectType::Box) add(LevelObjectType::BoxWithHealth);
            if (type == LevelObjectType::PuzzleBall) add(LevelObjectType::PuzzleFloor);
        }
    }
    return types;
}

std::shared_ptr<Material> LevelBuilderGame::ThemeMaterial(LevelTheme theme) const {
    switch (theme) {
        case LevelTheme::Storehouse:
            return _roomTextureStorehouse.shared();
        case LevelTheme::Hall:
            return _roomTextureHall.shared();
        case LevelTheme::Garden:
            return _roomTextureGarden.shared();
        case LevelTheme::ShootingRange:
            // Without a material of its own this theme leaves the switch and gets the default one,
            // as the final boss theme does. Storehouse, Hall and Garden return their field as it
            // is, even when it is empty.
            if (auto m = _roomTextureShootingRange.shared()) return m;
            break;
        case LevelTheme::FinalBossDungeon:
            if (auto m = _roomTextureFinalBossDungeon.shared()) return m;
            break;
        default:
            break;
    }
    return _roomTextureDefault.shared();
}

// Swaps the default room material for the theme's by comparing pointers, so parts of a template
// that use another material keep it. When the theme is missing or is the default itself there is
// nothing to swap.
void LevelBuilderGame::PaintInTheme(GameObject* built, const std::shared_ptr<Material>& theme) const {
    const Material* base = _roomTextureDefault.get();
    if (!built || !theme || !base || theme.get() == base) return;
    for (MeshRenderer* renderer : built->GetComponentsInChildren<MeshRenderer>(true))
        if (renderer->sharedMaterial() == base) renderer->SetSharedMaterial(theme);
}

// Hands out a borrowed pointer: the temporary shared owner is gone on return, so the material
// lives just as long as another owner, such as the room texture field, holds it.
const Material* LevelBuilderGame::GetThemeMaterial(LevelTheme theme) const { return ThemeMaterial(theme).get(); }

// An empty template gives null, the same as a failed instance, so callers test the result and need
// no check of their own beforehand.
GameObject* LevelBuilderGame::InstantiateAt(const TemplateRef& prefab, const Vector3& position, float yaw) {
    if (prefab.empty()) return nullptr;
    return Instantiate(prefab, position, Rotation::Euler(0, yaw, 0));
}

void LevelBuilderGame::BuildCells(LevelCellTable& cells, LevelData& level) {
    FloorChoice choice = ChooseFloor(cells, level);
    const std::shared_ptr<Material> theme = ThemeMaterial(level.theme);
    bool tall = level.SizeType == LevelSizeType::HightA;
    bool wide = level.SizeType == LevelSizeType::WideA || level.SizeType == LevelSizeType::WideB;

    GameObject* wholeFloor = nullptr;
    if (choice.wholeRoomFloor) {
        // A wide room needs a floor twice as wide as the one-place floor, or half of it would be a pit.
        wholeFloor = Instantiate(tall                                     ? _floorQuadDoubleHeigh
                                 : wide && !_floorQuadDoubleWidth.empty() ? _floorQuadDoubleWidth
                                                                          : _floorQuad);
        if (wholeFloor) {
            PaintInTheme(wholeFloor, theme);
            CheckAndAddObjectToStaticBatchList(wholeFloor, *_staticBatchingList);
            if (!wholeFloor->transform()->Find("floor"))
                Debug::LogError("Level builder: the whole-room floor has no child \"floor\" with plates");
        }
    } else {
        Instantiate(wide ? _downFloorDoubleWidth : _downFloor);
    }

    // Works on wholeFloor without testing it, so it may be called just in rooms that have the
    // whole floor; both calls below check that first.
    auto hidePlate = [&](int x, int y) {
        Transform* plate = FindPlate(wholeFloor->transform(), x, y);
        if (plate)
            plate->gameObject()->SetActive(false);
        else
            Debug::LogWarning("Level builder: " + RoomText() + " has no floor plate " + PlateName(x, y) + " for cell (" +
                              std::to_string(x) + ", " + std::to_string(y) + ")");
    };

    const LevelObjects* catalogue = Catalogue();
    int storyline = -1;  // read once, on the first box
    for (int x = 0; x < cells.width; ++x) {
        for (int y = 0; y < cells.height; ++y) {
            // A reference and not a copy, because the box swap further down changes the type that
            // BuildCell then reads.
            LevelCell& cell = cells.At(x, y);
            Vector2Int place{x, y};

            // Tested first, because a hidden type takes another path: the hatch stands in for the
            // floor, so the plate goes and no tile is laid, and the object hangs on the hatch
            // instead of being built on the cell.
            if (IsHiddenCell(level, cell.type)) {
                LevelObjectType hatchType =
                    choice.puzzleRoom ? LevelObjectType::ActivatableFloorPuzzle : LevelObjectType::ActivatableFloor;
                const TemplateRef* hatchPrefab = PrefabOf(hatchType);
                GameObject* hatch = hatchPrefab ? Instantiate(*hatchPrefab) : nullptr;
                if (hatch) hatch->transform()->SetPosition(CellPlace(place, hatch->transform()->position().y));
                if (wholeFloor) hidePlate(x, y);
                if (hatch) BuildActivatableFloorWithObject(cell, hatch->transform());
                continue;
            }

            // In a room with the whole floor the plate has to be switched off; in a room of single
            // tiles leaving the tile out is enough.
            if (IsCellDontNeedFloor(cell.type)) {
                if (wholeFloor) hidePlate(x, y);
            } else if (!choice.wholeRoomFloor) {
                const HoleAwareTile tile = TileUnder(cells, x, y);
                const TemplateRef* tilePrefab = catalogue ? catalogue->GetPrefab(tile.tile) : nullptr;
                if (GameObject* laid = tilePrefab ? Instantiate(*tilePrefab) : nullptr) {
                    PaintInTheme(laid, theme);
                    Transform* tr = laid->transform();
                    tr->SetPosition(CellPlace(place, tr->position().y));
                    if (tile.turn > 0) tr->SetRotation(Rotation::Euler(0, static_cast<float>(tile.turn), 0));
                }
            }

            // An empty cell has had its tile by now and needs nothing more. A FloorHole is
            // finished as well, since the gap in the floor is all it stands for.
            if (cell.type == LevelObjectType::None || cell.type == LevelObjectType::FloorHole) continue;
            if (cell.type == LevelObjectType::Box) {
                if (storyline < 0) storyline = GameData::GetData(DataKey::StorylineProgress);
                // From progress 1 on, boxes are built as BoxWithHealth. The table is a copy of the
                // level, so the level gets the change too, for SetupRoom in the second pass. Both
                // use the same column order: in a room 7 cells high, (2, 3) is index 2 * 7 + 3 =
                // 17.
                if (storyline >= 1) {
                    cell.type = LevelObjectType::BoxWithHealth;
                    level.cells[static_cast<size_t>(x * cells.height + y)].type = LevelObjectType::BoxWithHealth;
                }
            }
            GameObject* built = BuildCell(place, cell);
            if (built && ObjectTypeInfoOf(cell.type).Has(ObjectFlag::NeedsNoFloor)) PaintInTheme(built, theme);  // floor pieces
            CheckAndAddObjectToStaticBatchList(built, *_staticBatchingList);
            // A ball brings a piece of puzzle floor to its cell as a second object, unturned
            // whatever the rotation of the ball.
            if (cell.type == LevelObjectType::PuzzleBall)
                CheckAndAddObjectToStaticBatchList(BuildCell(place, LevelCell{LevelObjectType::PuzzleFloor, 0}),
                                                   *_staticBatchingList);
        }
    }
    // Has to follow the loop: the boxes are made from the plates still shown, and a plate hidden
    // afterwards would keep its collider and leave a hole one could walk over.
    if (wholeFloor) AddMergedFloorColliders(wholeFloor);
}

void LevelBuilderGame::BuildActivatableFloorWithObject(const LevelCell& cell, Transform* floor) {
    Transform* hatchFloor = floor ? floor->Find("hatch/hatch_floor") : nullptr;
    if (!hatchFloor) {
        Debug::LogError("Level builder: the hatch template has no \"hatch/hatch_floor\" to hold its object");
        return;
    }
    const TemplateRef* prefab = PrefabOf(cell.type);
    // As a child of the hatch floor the object moves along with it. No place is set here, so where
    // it stands comes from the template and its parent, and just the cell's rotation is added.
    GameObject* built = prefab ? Instantiate(*prefab, hatchFloor) : nullptr;
    if (built && cell.rotation != 0) built->transform()->Rotate(Vec3::up, static_cast<float>(cell.rotation), Space::Self);
}

void LevelBuilderGame::CheckAndAddObjectToStaticBatchList(GameObject* newObject, std::vector<Ref<GameObject>>& list) {
    // Null is accepted, so callers can pass on the result of a failed build. An object not marked
    // static keeps its parent and is never merged.
    if (!newObject || !newObject->isStatic) return;
    // Looked up once per build: a scene search per static object adds up over a room.
    if (!_levelRoot) _levelRoot = GameObject::Find(kLevelRootName);
    GameObject* root = _levelRoot.get();
    if (!root) {
        Debug::LogError(std::string("Level builder: no scene object named ") + kLevelRootName + " to hold the static objects");
        return;
    }
    newObject->transform()->SetParent(root->transform(), true);
    // Listed by renderer and not by object, because the merge at the end of the second pass judges
    // each mesh by itself.
    for (MeshRenderer* renderer : newObject->GetComponentsInChildren<MeshRenderer>()) list.emplace_back(renderer->gameObject());
}

void LevelBuilderGame::SetupDoor(const LevelDoor& levelDoor, DoorController* doorController,
                                 Vector2Int destinationRoomAdditionalCoordinates, RoomController* roomController) {
    // The door leads to a grid place and not to a room number; DoorUser stores this place when the
    // player walks through.
    doorController->DestinationRoomCoordinate = GameData::GetCurrentRoomCoordinates() + destinationRoomAdditionalCoordinates;
    if (roomController) roomController->Doors.emplace_back(doorController);
    // Hidden is left out along with Opened: a hidden door gets its lock later in the second pass,
    // from the special doors of the world progress.
    if (levelDoor.status != DoorStatus::Opened && levelDoor.status != DoorStatus::Hidden) doorController->Lock(levelDoor.status);
}

void LevelBuilderGame::BuildEverythingElse(LevelData& level) {
    Debug::LogDebug("Room number = " + std::to_string(GameData::GetCurrentRoomNumber()));
    LevelSizeType sizeType = level.SizeType;

    // The first door listed for a side wins; a further one on the same side is ignored. A side
    // without a door stays null.
    std::array<const LevelDoor*, SideCount> doors{};
    for (const LevelDoor& door : level.doors)
        for (int side = 0; side < SideCount; ++side)
            if (door.direction == SideDirection(side) && !doors[side]) doors[side] = &door;

    // Half the room plus half a cell puts the door places one cell beyond the outermost cell
    // centres: 11 columns give 6 where the last centre is at 5, and 7 rows give 4 where it is at
    // 3.
    float hW = static_cast<float>(level.width) * 0.5f + 0.5f;
    float hD = static_cast<float>(level.Height()) * 0.5f + 0.5f;
    std::array<GameObject*, SideCount> sideObjects{};
    // Built in the order Up, Down, Right, Left.
    for (int side : {SideUp, SideDown, SideRight, SideLeft}) {
        SidePlace place = SidePlaceOf(sizeType, side, hW, hD);
        // A closed side keeps null in sideObjects, which the loops below test before they use it.
        if (!place.exists) {
            if (doors[side])
                Debug::LogError("Level builder: " + RoomText() + " has a door on the " +
                                std::string(DirectionName(SideDirection(side))) + " side, but a " + SizeTypeName(sizeType) +
                                " room has no door place there; the door is skipped");
            continue;
        }
        // A side with no door still needs an object, since the place would otherwise be a gap in
        // the wall. A hidden door has a template of its own, while the other lock kinds share the
        // normal door and get their look from Lock.
        const TemplateRef& prefab = !doors[side]                                ? _emplyDoorPlace
                                    : doors[side]->status == DoorStatus::Hidden ? _hiddenDoor
                                                                                : _door;
        sideObjects[side] = InstantiateAt(prefab, place.position, place.yaw);
    }

    const TemplateRef& wallsPrefab = sizeType == LevelSizeType::HightA  ? _levelCornerPrefabHigh
                                     : sizeType == LevelSizeType::WideA ? _levelCornerPrefabWideTypeA
                                     : sizeType == LevelSizeType::WideB ? _levelCornerPrefabWideTypeB
                                                                        : _levelCornerPrefabDefault;
    GameObject* walls = InstantiateAt(wallsPrefab, Vec3::zero, 0);
    if (walls)
        if (auto* changer = walls->GetComponentInChildren<RoomWallMaterialChanger>())
            changer->SetMaterial(ThemeMaterial(level.theme));
    CheckAndAddObjectToStaticBatchList(walls, *_staticBatchingList);
    for (int side : {SideUp, SideDown, SideRight, SideLeft}) {
        // A doorway place without a door is a piece of wall, in the walls' theme.
        if (GameObject* object = sideObjects[side])
            if (auto* changer = object->GetComponent<RoomWallMaterialChanger>()) changer->SetMaterial(ThemeMaterial(level.theme));
        CheckAndAddObjectToStaticBatchList(sideObjects[side], *_staticBatchingList);
    }

    const TemplateRef* lightPrefab = nullptr;
    switch (level.theme) {
        case LevelTheme::None:
            lightPrefab = &_directionLightBase;
            break;
        case LevelTheme::Storehouse:
            lightPrefab = &_directionLightStorehouse;
            break;
        case LevelTheme::Hall:
            lightPrefab = &_directionLightHall;
            break;
        case LevelTheme::Garden:
            lightPrefab = &_directionLightGarden;
            break;
        case LevelTheme::FinalBossDungeon:
            lightPrefab = &_directionLightBoss;
            break;
        case LevelTheme::ShootingRange:
            lightPrefab = &_directionLightShootingRange;
            break;
        default:
            break;
    }
    GameObject* light = lightPrefab && !lightPrefab->empty() ? Instantiate(*lightPrefab) : nullptr;

    RoomController* roomController = FindObjectOfType<RoomController>();
    if (roomController) {
        // SetupDoor appends to this list, so without clearing it a second build would keep the
        // entries of the former one.
        roomController->Doors.clear();
        roomController->MainLightObject = light;
    } else {
        Debug::LogError("Level builder: the scene has no RoomController; the room is built without one");
    }

    auto doorControllerOf = [&](int side) -> DoorController* {
        GameObject* object = sideObjects[side];
        return object ? object->GetComponentInChildren<DoorController>(true) : nullptr;
    };
    for (int side = 0; side < SideCount; ++side) {
        if (!doors[side] || !sideObjects[side]) continue;
        DoorController* controller = doorControllerOf(side);
        if (!controller) {
            Debug::LogError("Level builder: the door template of the " +
                            std::string(std::string(DirectionName(SideDirection(side)))) + " side of " + RoomText() +
                            " has no DoorController");
            continue;
        }
        SetupDoor(*doors[side], controller, NeighbourOffset(sizeType, side), roomController);
    }

    PlacePlayer(sizeType);

    Vector2Int current = GameData::GetCurrentRoomCoordinates();
    // A special door is stored once for both rooms it joins, so this room can be either of the two
    // places and the other one tells the direction. Doors already opened need no lock.
    for (const DoorData& special : WorldData::GetWorld().specialDoors) {
        if (special.status == DoorStatus::Opened) continue;
        Vector2Int other;
        if (special.roomsCoordinates[0] == current)
            other = special.roomsCoordinates[1];
        else if (special.roomsCoordinates[1] == current)
            other = special.roomsCoordinates[0];
        else
            continue;
        // From (3, 2) towards (3, 3) the difference is (0, 1), which is Up. The two-place offsets
        // such as (2, 0) come out right as well.
        int side = SideOfOffset(other - current);
        DoorController* controller = doorControllerOf(side);
        if (!controller) {
            Debug::LogError("Level builder: " + RoomText() + " has a special door towards (" + std::to_string(other.x) + ", " +
                            std::to_string(other.y) + ") on the " + std::string(DirectionName(SideDirection(side))) +
                            " side, where it has no door; the lock is skipped");
            continue;
        }
        // Runs after SetupDoor, so the status in the world progress has the last word over the one
        // in the level file.
        controller->Lock(special.status);
    }

    // Comes after the door loops, so the room controller finds its door list, the locks and the
    // main light in place.
    if (roomController) roomController->SetupRoom(level);

    // Merging copies every vertex once per build. The renderer already draws every (mesh, material) pair
    // in one instanced call, so the batch takes the pieces that instancing cannot group: simple meshes
    // (a few dozen vertices) whose pair is rare in the room. The many plates, wall boxes and repeated
    // props draw instanced, and detailed meshes are never copied.
    std::vector<GameObject*> batch;
    if (_staticBatchingList) {
        struct Candidate {
            GameObject* object;
            std::pair<const void*, const void*> key;
        };
        std::vector<Candidate> candidates;
        std::map<std::pair<const void*, const void*>, int> pairCount;
        // An entry whose object is gone since it was listed, or whose renderer has no mesh, is
        // passed over.
        for (auto& ref : *_staticBatchingList) {
            GameObject* object = ref.get();
            auto* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
            const Mesh* mesh = renderer ? renderer->mesh.get() : nullptr;
            if (!mesh || mesh->vertices().size() > kMaxBatchedMeshVertices) continue;
            std::pair<const void*, const void*> key{mesh, renderer->sharedMaterial()};
            ++pairCount[key];
            candidates.push_back({object, key});
        }
        // Needs a loop of its own, because the count of a pair is final just once all candidates
        // are in: seven copies of a pair are merged, eight are left to instancing.
        for (const Candidate& c : candidates)
            if (pairCount[c.key] < kInstancedEnough) batch.push_back(c.object);
    }
    if (GameObject* root = _levelRoot.get(); root && !batch.empty()) StaticBatching::Combine(batch, root);
    // The entries have served their purpose; the next Build makes a new list.
    _staticBatchingList.reset();
    _secondPassDone = true;
}

void LevelBuilderGame::PlacePlayer(LevelSizeType sizeType) {
    Vector2Int transition = GameData::GetRoomTransitionDirection();
    // Just the direction matters here, not the distance: a step of (2, 0) counts as (1, 0), so the
    // spawn distances below are not doubled.
    int tx = Mathf::Clamp(transition.x, -1, 1);
    int ty = Mathf::Clamp(transition.y, -1, 1);

    Vector3 spawn{0, 0, 0};
    if (tx != 0 || ty != 0) {
        if (SoundController* sound = SoundController::GetInstance()) sound->RoomEnter();
        // The player appears on the side opposite to the direction of travel, one cell inside the
        // door: going right into a one-place room means x = -5, with the door at -6. The longer
        // axis of HightA and WideA needs a larger distance.
        float ax = 5, sz = 3;
        if (sizeType == LevelSizeType::HightA) sz = 6.5f;
        if (sizeType == LevelSizeType::WideA) ax = 10.5f;
        float sx = -static_cast<float>(tx) * ax;
        // The doors of this type are off centre, so x follows the vertical direction: going down
        // one enters by the upper door at 5.5, going up by the lower one at -5.5.
        if (sizeType == LevelSizeType::WideB) sx = ty < 1 ? 5.5f : -5.5f;
        spawn = {sx, 0, -static_cast<float>(ty) * sz};
    } else if (GameObject* point = GameObject::FindWithTag("SpawnPoint")) {
        // Used when there is no direction, so the player did not come through a door. Without a
        // tagged point the spawn stays at the room's centre.
        spawn = point->transform()->position();
    }

    // The ray starts 5 above the spawn point and is 6 long, so it finds a floor down to 1 below
    // it. Without a hit the player is placed at the planned height.
    if (auto hit = RaycastDown(spawn + Vector3(0, 5, 0), 6, _mask)) spawn = *hit;

    GameObject* player = _playerPrefab.empty() ? nullptr : Instantiate(_playerPrefab, spawn, Rotation::Identity());
    if (!player) {
        Debug::LogError("Level builder: the player template could not be instantiated");
        return;
    }
    player->name = "Player";

    // The angle from -Z to the spawn point is also the yaw that looks from there to the centre, so
    // the player faces into the room: at (0, 0, 3) it is 180, at (0, 0, -3) it is 0.
    float yaw = VectorMath::SignedAngle(Vec3::back, spawn, Vec3::up);
    // Just the body is turned and the player's root keeps the identity rotation. A template
    // without the controller has its Body child turned directly.
    if (auto* controller = player->GetComponent<PlayerController>())
        controller->RotateBody(Rotation::Euler(0, yaw, 0));
    else if (Transform* body = player->transform()->Find("Body"))
        body->SetRotation(Rotation::Euler(0, yaw, 0));
}
