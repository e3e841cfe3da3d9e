/*
 * Runs the level editing scene: it fits the view to the room, turns keys and clicks into edits,
 * and reads and writes level files. Start settles the room size before anything is placed, then
 * either loads a room or prepares an empty one. From then on the cells live in _array while doors,
 * theme, size type and hide flag live in _levelData, and EditedLevel joins the two for saving.
 * Edits end in Refresh, which rewrites the status line and the door markers, and placed cells are
 * also passed to the LevelBuilderEditor.
 */
#include "game/tools/LevelEditorController.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/render/Render.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/LevelObjects.h"
#include "game/tools/LevelBuilderEditor.h"
#include "game/tools/LevelClickableGrid.h"
#include "game/tools/WorldValidator.h"

int LevelEditorController::s_LevelToOpen = 0;
std::filesystem::path LevelEditorController::s_LevelsFolder;

std::filesystem::path LevelEditorController::LevelsFolder() {
    // The override is looked up on each call, so a change to s_LevelsFolder takes effect at the
    // next load or save.
    return s_LevelsFolder.empty() ? Resources::DataRoot() / "Resources" / "Levels" : s_LevelsFolder;
}

namespace {
// The part of the view's height the status bar covers (168 of the canvas's 1080).
constexpr float StatusBarShare = 168.0f / 1080.0f;

std::filesystem::path LevelFile(int number) { return LevelEditorController::LevelsFolder() / (std::to_string(number) + ".json"); }

// The short name for messages and for the parser; LevelFile gives the real path, which may lie in
// another folder.
std::string FileLabel(int number) { return "Levels/" + std::to_string(number) + ".json"; }

// Door markers: one colour per lock, so a glance tells the doors apart (the status line names them).
Color DoorColor(DoorStatus status) {
    switch (status) {
        case DoorStatus::Opened: return {0.30f, 0.80f, 0.35f, 1};
        case DoorStatus::EnemiesLocked: return {0.90f, 0.25f, 0.25f, 1};
        case DoorStatus::RoomLocked: return {0.95f, 0.60f, 0.15f, 1};
        case DoorStatus::LockedSilver: return {0.80f, 0.82f, 0.88f, 1};
        case DoorStatus::BombLocked: return {0.45f, 0.30f, 0.20f, 1};
        case DoorStatus::LockedGold: return {1.00f, 0.80f, 0.20f, 1};
        case DoorStatus::Hidden: return {0.55f, 0.35f, 0.80f, 1};
    }
    // Reached only by a status value outside the cases above, which then shows as white.
    return {1, 1, 1, 1};
}

// Each call makes a new material, so colouring one marker cannot recolour another.
std::shared_ptr<Material> FlatMaterial(Color color) {
    auto material = std::make_shared<Material>();
    material->color = color;
    return material;
}

GameObject* MarkerCube(const std::string& name, Vector3 position, Vector3 scale, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->mesh = AssetRef<Mesh>(std::string("Cube"));
    renderer->SetSharedMaterial(FlatMaterial(color));
    return go;
}
}  // namespace

void LevelEditorController::Start() {
    // Must run before the size is read below, since both that read and the final Load use the
    // number chosen here.
    if (s_LevelToOpen != 0) _levelNumberToPreload = s_LevelToOpen;
    // A room opened at start brings its own size, so the plane, the grid and the clicks fit it.
    if (_levelNumberToPreload != 0) {
        // This first read is only for the size. Load reads the file again later and sets _width
        // and _height but not _levelSize, which the plane, tiles and door markers use. If reading
        // or parsing fails here, the configured size stays.
        if (auto text = Resources::ReadFile(LevelFile(_levelNumberToPreload))) {
            if (auto level = LevelLoader::Parse(*text, FileLabel(_levelNumberToPreload))) _levelSize = {level->width, level->Height()};
        }
    }
    // At least one cell each way, so the divisions, the cell table and the camera view never work
    // with an empty or negative room.
    _levelSize = {std::max(_levelSize.x, 1), std::max(_levelSize.y, 1)};

    // The plane measures 10 units at scale 1, so an 11 x 7 room needs a scale of 1.1 x 0.7.
    if (Transform* plane = _planeRoomTransform.get())
        plane->SetLocalScale({static_cast<float>(_levelSize.x) / 10, 1, static_cast<float>(_levelSize.y) / 10});
    ResetCells(_levelSize.x, _levelSize.y);
    _levelData = LevelData{};
    // Gives _levelData the same empty cells and width as _array, so both describe one room from
    // the start.
    _levelData.cells.assign(_array.begin(), _array.end());
    _levelData.width = _levelSize.x;

    const Vector2 half{static_cast<float>(_levelSize.x) / 2, static_cast<float>(_levelSize.y) / 2};
    if (auto* grid = FindObjectOfType<LevelClickableGrid>()) {
        grid->ClickDelegate = [this](Vector2 position) { GridClicked(position); };
        // The room is centred on the world origin, so its corner is at -half. For 11 x 7 that is
        // (-5.5, -3.5), and a click on the origin becomes cell position (5.5, 3.5).
        grid->Offset = -half;
    }
    auto* builder = FindObjectOfType<LevelBuilderEditor>();
    // The half unit moves from the corner of cell (0, 0) to its middle: (-5, -3) for an 11 x 7
    // room.
    if (builder) builder->StartPosition = -half + Vector2{0.5f, 0.5f};
    // The camera looks straight down from the click depth: its view takes the room and a margin below
    // the status bar, and it moves up the room by half the bar so the room sits in the free part.
    if (Camera* camera = Camera::main()) {
        const float free = 1 - StatusBarShare;
        // Takes the larger of two needs, each with half a unit of margin per side: the depth
        // within the free part of the view, and the width turned into a height by the aspect
        // ratio. For 11 x 7 the depth needs 8 / 0.844, about 9.47 units.
        const float viewHeight = std::max((2 * half.y + 1) / free, (2 * half.x + 1) / Display::kAspect);
        // Half the view height over the camera's distance is the tangent of half the angle. A
        // height of 9.47 at distance 10 gives about 50.7 degrees, so the camera has to stand at
        // ClickDepth above the floor.
        camera->fieldOfView = 2 * std::atan(viewHeight / 2 / LevelClickableGrid::ClickDepth) * Mathf::Rad2Deg;
        Vector3 at = camera->transform()->position();
        // With a view height of 9.47 the shift is about 0.74, so the view spans z from -4 to 5.47.
        // The bar hides the top 1.47 of that, which leaves -4 to 4 for a room reaching from -3.5
        // to 3.5.
        camera->transform()->SetPosition({at.x, at.y, viewHeight * StatusBarShare / 2});
    }

    // The cell grid: a dark tile a little smaller than each cell, so the gaps draw the lines.
    for (int x = 0; x < _levelSize.x; ++x) {
        for (int y = 0; y < _levelSize.y; ++y) {
            // Cells are one unit apart and the first centre lies half a unit in from the corner,
            // matching the builder's StartPosition.
            GameObject* tile = MarkerCube("Cell " + std::to_string(x) + " " + std::to_string(y),
                                          {-half.x + 0.5f + static_cast<float>(x), 0.005f, -half.y + 0.5f + static_cast<float>(y)},
                                          {0.94f, 0.01f, 0.94f}, {0.78f, 0.80f, 0.84f, 1});
            tile->AddComponent<LevelEditorCellController>();
        }
    }

    if (_levelNumberToPreload != 0) {
        Load(_levelNumberToPreload);
    } else if (builder) {
        // A new room still needs its table of shown objects; without it the builder would refuse
        // the first click as outside the room.
        builder->BuildClear(_levelSize);
    }
    Refresh();
}

void LevelEditorController::Update() {
    // One action a frame, the first key of this list that went down.
    struct Binding {
        const char* key;
        // Null for keys whose method takes an argument, returns a value or depends on Left Shift;
        // the chain in the loop handles those by name. A new entry with a null action needs a
        // branch there too, or its key does nothing.
        void (LevelEditorController::*action)();
    };
    static const Binding bindings[] = {
        {"s", nullptr},  // Save returns whether it wrote; called below
        {"r", &LevelEditorController::RotateObject},
        {"z", &LevelEditorController::PreviousObject},
        {"x", &LevelEditorController::NextObject},
        {"c", &LevelEditorController::NextStorehouseObject},
        {"v", &LevelEditorController::NextHallObject},
        {"n", &LevelEditorController::NextGardenObject},
        {"b", &LevelEditorController::NextBoxObject},
        {"e", &LevelEditorController::NextEnemy},
        {"m", &LevelEditorController::NextPuzzleObject},
        {"q", &LevelEditorController::NextChestObject},
        {"l", nullptr},  // floor cubes, or puzzle floor cubes with Left Shift
        {"t", &LevelEditorController::NextTheme},
        {"y", &LevelEditorController::NextShootingRangeObject},
        {"h", &LevelEditorController::ToggleHideActiveObjects},
        {"0", &LevelEditorController::SelectEraser},
        {"up", nullptr},
        {"right", nullptr},
        {"down", nullptr},
        {"left", nullptr},
        {"u", &LevelEditorController::NextSizeType},
    };
    for (const Binding& binding : bindings) {
        if (!Input::GetKeyDown(binding.key)) continue;
        const std::string_view key = binding.key;
        if (binding.action) {
            (this->*binding.action)();
        } else if (key == "s") {
            (void)Save();  // the outcome is on screen and in the log
        } else if (key == "l") {
            if (Input::GetKey("left shift")) NextPuzzleFloorCubeObject();
            else NextFloorCubeObject();
        } else if (key == "up") {
            AddOrRemoveDoor(Direction::Up);
        } else if (key == "right") {
            AddOrRemoveDoor(Direction::Right);
        } else if (key == "down") {
            AddOrRemoveDoor(Direction::Down);
        } else if (key == "left") {
            AddOrRemoveDoor(Direction::Left);
        }
        // Leaves after the first match, so with two keys down in one frame the entry nearer the
        // top of the list wins and the other press is dropped.
        return;
    }
}

// Discards all cells. The three members must change together, because CellAt computes its index
// from _height and clicks are checked against _width and _height.
void LevelEditorController::ResetCells(int width, int height) {
    _width = width;
    _height = height;
    _array.assign(static_cast<size_t>(width) * static_cast<size_t>(height), LevelCell{});
}

LevelData LevelEditorController::EditedLevel() const {
    LevelData level = _levelData;
    // Clicks write only to _array, so the cells inside _levelData go stale after the first edit
    // and have to be replaced here.
    level.cells = _array;
    level.width = _width;
    return level;
}

// The result is about the file alone: a level with validation problems is still written and still
// returns true. The target is new.json whichever room was opened, so numbered files are not
// overwritten.
bool LevelEditorController::Save() {
    const std::string text = Json::Write(EditedLevel());
    Debug::LogDebug(text);
    const std::filesystem::path target = LevelsFolder() / SavedFileName;
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    bool written = false;
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << text;
            // Closing before the check brings out errors that appear only when buffered data is
            // flushed. The enclosing block also ends the stream before the rename.
            out.close();
            written = !out.fail();
        }
    }
    // The old file is replaced only once the new text is complete. The error_code form reports
    // failure through its argument instead of throwing.
    if (written) std::filesystem::rename(temporary, target, error);
    if (!written || error) {
        // Reuses error and so overwrites the rename result; the message below therefore depends on
        // written alone. A failed removal is ignored.
        std::filesystem::remove(temporary, error);
        const std::string why = written ? "the file could not be replaced" : "the file could not be written";
        Debug::LogError("LevelEditor: could not save " + target.string() + ": " + why + "; the old file is unchanged");
        ShowMessage("Not saved: " + why + " (" + target.string() + ")", true);
        return false;
    }

    std::shared_ptr<LevelObjects> catalogue = LevelObjects::Load();
    // Without a catalogue this answers false for every type, so the validator is told that no
    // object has a template.
    auto hasTemplate = [&](LevelObjectType t) { return catalogue && catalogue->GetPrefab(t) != nullptr; };
    // Checks the very text that was written, together with the number of the opened room, which is
    // 0 for a new one.
    std::vector<WorldProblem> problems =
        WorldValidator::ValidateRoom(text, hasTemplate, std::string("Levels/") + SavedFileName, _openedNumber);
    if (problems.empty()) {
        ShowMessage(std::string("Saved Levels/") + SavedFileName + ": no problems", false);
        return true;
    }
    for (const WorldProblem& p : problems) Debug::LogWarning("LevelEditor: " + p.ToString());
    // Only the first problem fits on screen, for example "Saved Levels/new.json with 2 problems:
    // ... (the rest in the log)".
    std::string shown = std::string("Saved Levels/") + SavedFileName + " with " + std::to_string(problems.size()) +
                        (problems.size() == 1 ? " problem: " : " problems: ") + problems.front().message;
    if (problems.size() > 1) shown += " (the rest in the log)";
    ShowMessage(shown, true);
    return true;
}

void LevelEditorController::Load(int number) {
    auto* builder = FindObjectOfType<LevelBuilderEditor>();
    const std::optional<std::string> text = Resources::ReadFile(LevelFile(number));
    std::optional<LevelData> level;
    if (!text) {
        Debug::LogError("LevelEditor: " + LevelFile(number).string() + " could not be read; editing an empty room");
    } else {
        level = LevelLoader::Parse(*text, FileLabel(number));
        if (!level) Debug::LogError("LevelEditor: " + FileLabel(number) + " is not a level; editing an empty room");
    }
    if (!level) {
        ShowMessage(FileLabel(number) + " could not be read; this is an empty room", true);
        // Start has just reset the cells, so for a failed load at start only the builder's table
        // is left to prepare.
        if (builder) builder->BuildClear(_levelSize);
        Refresh();
        return;
    }
    _openedNumber = number;
    _levelData = *level;
    const int width = level->width, height = level->Height();
    // Has to precede the copy below: it sizes _array to width * height, and that size is the
    // loop's limit.
    ResetCells(width, height);
    for (size_t i = 0; i < _array.size(); ++i) _array[i] = level->cells[i];
    // Drops any cells beyond width * height, so the builder gets exactly the cells held in _array.
    _levelData.cells.resize(_array.size());
    if (builder) builder->Build(_levelData);
    ShowMessage("Opened " + FileLabel(number), false);
    Refresh();
}

void LevelEditorController::GridClicked(Vector2 position) {
    // Truncation would fold a click just left of or below the room into its first column or row.
    if (position.x < 0 || position.y < 0) return;
    const int x = static_cast<int>(position.x), y = static_cast<int>(position.y);
    // The limits are exclusive. In an 11 x 7 room, position (5.5, 3.5) becomes cell (5, 3) at
    // index 5 * 7 + 3 = 38, while x = 11 is ignored.
    if (x >= _width || y >= _height) return;
    Debug::LogDebug("Position = " + std::to_string(x) + " " + std::to_string(y));
    LevelCell cell;
    cell.type = _selectedCell;
    cell.rotation = _currentObjectRotation;
    // The data changes even when there is no builder to show it. With the eraser the type is None,
    // which empties the cell and makes the builder remove its object.
    CellAt(x, y) = cell;
    if (auto* builder = FindObjectOfType<LevelBuilderEditor>()) (void)builder->BuildCell({x, y}, cell);
    Refresh();
}

void LevelEditorController::RotateObject() {
    // Steps through 0, 90, 180 and 270, then 360 % 360 brings it back to 0. Cells already placed
    // keep their rotation.
    _currentObjectRotation = (_currentObjectRotation + 90) % 360;
    Debug::LogDebug("Rotation = " + std::to_string(_currentObjectRotation));
    Refresh();
}

void LevelEditorController::AddOrRemoveDoor(Direction direction) {
    auto& doors = _levelData.doors;
    // Looks up the door by side, so this key never adds a second door to a side that has one.
    auto it = std::find_if(doors.begin(), doors.end(), [&](const LevelDoor& d) { return d.direction == direction; });
    if (it == doors.end()) {
        // Each press moves one step: no door, Opened, the following statuses in numeric order,
        // Hidden, then no door again. This relies on DoorStatus values being consecutive and
        // Hidden being the highest.
        doors.emplace_back(direction, DoorStatus::Opened);
    } else if (static_cast<int>(it->status) < static_cast<int>(DoorStatus::Hidden)) {
        it->status = static_cast<DoorStatus>(static_cast<int>(it->status) + 1);
    } else {
        doors.erase(it);
    }
    Debug::LogDebug(DoorsLine());
    Refresh();
}

std::string LevelEditorController::DoorsLine() const {
    std::string line;
    for (const LevelDoor& door : _levelData.doors)
        line += std::string(DirectionName(door.direction)) + "(" + std::string(DoorStatusName(door.status)) + "), ";
    return line;
}

void LevelEditorController::UpdateCurrentArrayObjectsType(ArrayObjectsType palette) {
    // Staying in the same palette keeps the position, so repeated presses walk on; a different
    // palette starts again from 0.
    if (palette == _currentArrayObjectsType) return;
    _currentArrayObjectsType = palette;
    _currentObjectNumberInArray = 0;
}

// Picks the object and resets the rotation to 0, but leaves the current palette and position
// alone: callers set those first. The position must lie inside the palette.
void LevelEditorController::SelectObjectInArray(int position, ArrayObjectsType palette) {
    std::span<const LevelObjectType> entries = PaletteEntries(palette);
    assert(position >= 0 && static_cast<size_t>(position) < entries.size());
    _currentObjectRotation = 0;
    _selectedCell = entries[static_cast<size_t>(position)];
    Debug::LogDebug("Object = " + std::string(LevelObjectTypeName(_selectedCell)));
    Refresh();
}

void LevelEditorController::StepPalette(ArrayObjectsType palette) {
    UpdateCurrentArrayObjectsType(palette);
    const int length = static_cast<int>(PaletteEntries(palette).size());
    // Wraps at the end: with 5 entries, 4 goes to 0. A palette just switched to was set to 0 and
    // is stepped at once, so its first press selects entry 1. An empty palette would divide by
    // zero.
    _currentObjectNumberInArray = (_currentObjectNumberInArray + 1) % length;
    SelectObjectInArray(_currentObjectNumberInArray, palette);
}

void LevelEditorController::PreviousObject() {
    UpdateCurrentArrayObjectsType(ArrayObjectsType::Default);
    const int length = static_cast<int>(PaletteEntries(ArrayObjectsType::Default).size());
    // The wrap is written out because -1 % length stays negative in C++. Coming from another
    // palette, the position is 0 and so goes to the last entry.
    _currentObjectNumberInArray = _currentObjectNumberInArray - 1 < 0 ? length - 1 : _currentObjectNumberInArray - 1;
    SelectObjectInArray(_currentObjectNumberInArray, ArrayObjectsType::Default);
}

void LevelEditorController::NextObject() { StepPalette(ArrayObjectsType::Default); }
void LevelEditorController::NextStorehouseObject() { StepPalette(ArrayObjectsType::Storehouse); }
void LevelEditorController::NextHallObject() { StepPalette(ArrayObjectsType::Hall); }
void LevelEditorController::NextGardenObject() { StepPalette(ArrayObjectsType::Garden); }
void LevelEditorController::NextBoxObject() { StepPalette(ArrayObjectsType::Boxes); }
void LevelEditorController::NextEnemy() { StepPalette(ArrayObjectsType::Enemies); }
void LevelEditorController::NextPuzzleObject() { StepPalette(ArrayObjectsType::Puzzles); }
void LevelEditorController::NextChestObject() { StepPalette(ArrayObjectsType::Chests); }
void LevelEditorController::NextFloorCubeObject() { StepPalette(ArrayObjectsType::FloorCubes); }
void LevelEditorController::NextPuzzleFloorCubeObject() { StepPalette(ArrayObjectsType::FloorPuzzleCubes); }
void LevelEditorController::NextShootingRangeObject() { StepPalette(ArrayObjectsType::ShootingRange); }

void LevelEditorController::NextTheme() {
    // The result is between 0 and 5, so this key cannot reach a theme with a higher number.
    _levelData.theme = static_cast<LevelTheme>((static_cast<int>(_levelData.theme) + 1) % 6);
    Debug::LogDebug("Theme = " + std::string(LevelThemeName(_levelData.theme)));
    Refresh();
}

void LevelEditorController::ToggleHideActiveObjects() {
    _levelData.hideActiveObjects = !_levelData.hideActiveObjects;
    Debug::LogDebug(std::string("Hide objects = ") + (_levelData.hideActiveObjects ? "True" : "False"));
    Refresh();
}

// Changes only the size type stored in the level; the number of cells stays the same. The Refresh
// at the end moves the door markers, whose places differ for WideB.
void LevelEditorController::NextSizeType() {
    switch (_levelData.SizeType) {
        case LevelSizeType::Default: _levelData.SizeType = LevelSizeType::HightA; break;
        case LevelSizeType::HightA: _levelData.SizeType = LevelSizeType::WideA; break;
        case LevelSizeType::WideA: _levelData.SizeType = LevelSizeType::WideB; break;
        default: _levelData.SizeType = LevelSizeType::Default; break;
    }
    Debug::LogDebug("Level size type = " + std::string(LevelSizeTypeName(_levelData.SizeType)));
    Refresh();
}

// Leaves the palette and position as they are, so the next palette key carries on from where it
// stood.
void LevelEditorController::SelectEraser() {
    _selectedCell = LevelObjectType::None;
    _currentObjectRotation = 0;
    Refresh();
}

std::string LevelEditorController::StatusLine() const {
    const std::string doors = DoorsLine();
    return std::string(ArrayObjectsTypeName(_currentArrayObjectsType)) + ": " +
           (_selectedCell == LevelObjectType::None ? std::string("eraser") : std::string(LevelObjectTypeName(_selectedCell))) +
           ", turned " + std::to_string(_currentObjectRotation) + "   |   theme " + std::string(LevelThemeName(_levelData.theme)) +
           ", size " + std::string(LevelSizeTypeName(_levelData.SizeType)) + ", " + std::to_string(_width) + " x " +
           std::to_string(_height) + (_levelData.hideActiveObjects ? ", hides objects" : "") + "\ndoors: " +
           (doors.empty() ? std::string("none") : doors.substr(0, doors.size() - 2));
}

void LevelEditorController::ShowMessage(std::string message, bool problem) {
    // Kept even when the scene has no message text, so lastMessage still reports the outcome.
    _lastMessage = std::move(message);
    if (Text* text = _messageText.get()) {
        text->text = _lastMessage;
        text->color = problem ? Color{1.0f, 0.69f, 0.18f, 1} : Color{1, 1, 1, 1};
    }
}

// Has to follow each change to the selection, rotation or level settings, because nothing updates
// the status line or the markers by itself.
void LevelEditorController::Refresh() {
    if (Text* text = _statusText.get()) text->text = StatusLine();
    ShowDoors();
}

void LevelEditorController::ShowDoors() {
    // Old markers are destroyed before the list is cleared, since the list holds the only
    // references to them; one that is already gone is skipped.
    for (Ref<GameObject>& marker : _doorMarkers)
        if (GameObject* go = marker.get()) Destroy(go);
    _doorMarkers.clear();
    const float halfX = static_cast<float>(_levelSize.x) / 2, halfZ = static_cast<float>(_levelSize.y) / 2;
    const bool wideB = _levelData.SizeType == LevelSizeType::WideB;
    for (const LevelDoor& door : _levelData.doors) {
        Vector3 at{0, 0.15f, 0};
        Vector3 scale{2, 0.3f, 0.4f};
        // The door places of the builder: the middle of each side, the halves' middles for WideB.
        switch (door.direction) {
            // The 0.2 is half the marker's thickness, so it lies just outside the room's edge. In
            // a WideB room 11 cells wide halfX is 5.5, which puts the upper door at x = 2.75 and
            // the lower one at -2.75.
            case Direction::Up: at = {wideB ? halfX / 2 : 0, 0.15f, halfZ + 0.2f}; break;
            case Direction::Down: at = {wideB ? -halfX / 2 : 0, 0.15f, -halfZ - 0.2f}; break;
            case Direction::Right: at = {halfX + 0.2f, 0.15f, 0}, scale = {0.4f, 0.3f, 2}; break;
            case Direction::Left: at = {-halfX - 0.2f, 0.15f, 0}, scale = {0.4f, 0.3f, 2}; break;
            // A direction that is not exactly one side has no place on the edge, so it gets no
            // marker, though the status line still lists it.
            default: continue;
        }
        _doorMarkers.emplace_back(MarkerCube("Door " + std::string(DirectionName(door.direction)), at, scale, DoorColor(door.status)));
    }
}

GEARKEEP_REGISTER_COMPONENT(LevelEditorController);
