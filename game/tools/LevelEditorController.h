// The level editor: a development scene in which a designer builds one room's level file with mouse
// and keyboard — pick an object from a palette, turn it, click a cell to place it, add doors and cycle
// their locks, set theme, size type and the hide flag, and save to Resources/Levels/new.json.
//
// Keys (only the first of the list that went down this frame acts): S save, R rotate, Z / X previous /
// next object of the default palette, C storehouse, V hall, N garden, B boxes, E enemies, M puzzles,
// Q chests, L floor cubes (Left Shift + L: puzzle floor cubes), T theme, Y shooting range, H hide flag,
// 0 eraser, arrows add or cycle the door of that side, U size type. A click (or finger) places.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/persistence/PersistenceTypes.h"
#include "engine/ui/UI.h"
#include "game/tools/LevelEditorPalettes.h"

class LevelBuilderEditor;
class LevelClickableGrid;
class Text;

class LevelEditorController : public Component {
public:
    static constexpr const char* kTypeName = "LevelEditorController";

    // A room to open instead of `_levelNumberToPreload` (the command line's --edit-level); 0: none.
    static int s_LevelToOpen;
    // Where numbered level files are read and new.json written; empty: <data root>/Resources/Levels.
    static std::filesystem::path s_LevelsFolder;
    static std::filesystem::path LevelsFolder();
    static constexpr const char* SavedFileName = "new.json";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_levelNumberToPreload", _levelNumberToPreload);  // 0: start with an empty room
        v.Field("_levelSize", _levelSize);                        // cells of a new room (x wide, y deep)
        v.Field("_planeRoomTransform", _planeRoomTransform);      // the floor plane, 10 × 10 units at scale 1
        v.Field("_statusText", _statusText);                      // the line naming palette, object, rotation, …
        v.Field("_messageText", _messageText);                    // what the last save or load said
    }

    void Start() override;
    void Update() override;

    // --- the operations the keys and the mouse call -------------------------------------------------
    // Writes the edited level to new.json (through a temporary file, so a failed write leaves the old
    // file whole), logs it, and checks it with the validator's rules for one room. False when the
    // file could not be written.
    bool Save();
    // Opens level file `number`; a file that cannot be read leaves an empty room with an error line.
    void Load(int number);
    // `position` in cell units from the room's corner; clicks outside the room are ignored.
    void GridClicked(Vector2 position);
    void RotateObject();
    void AddOrRemoveDoor(Direction direction);
    void PreviousObject();
    void NextObject();
    void NextStorehouseObject();
    void NextHallObject();
    void NextGardenObject();
    void NextBoxObject();
    void NextEnemy();
    void NextPuzzleObject();
    void NextChestObject();
    void NextFloorCubeObject();
    void NextPuzzleFloorCubeObject();
    void NextShootingRangeObject();
    void NextTheme();
    void ToggleHideActiveObjects();
    void NextSizeType();
    void SelectEraser();
    void UpdateCurrentArrayObjectsType(ArrayObjectsType palette);
    void SelectObjectInArray(int position, ArrayObjectsType palette);

    // --- state, for the status line and tests ------------------------------------------------------
    LevelObjectType selectedCell() const { return _selectedCell; }
    int currentObjectRotation() const { return _currentObjectRotation; }
    ArrayObjectsType currentArrayObjectsType() const { return _currentArrayObjectsType; }
    const LevelData& levelData() const { return _levelData; }
    // The edited cells as the level file stores them (column by column).
    LevelData EditedLevel() const;
    Vector2Int roomSize() const { return {_width, _height}; }
    const std::string& lastMessage() const { return _lastMessage; }
    // "Up(Opened), Left(Hidden), ", as the door key logs it.
    std::string DoorsLine() const;
    std::string StatusLine() const;

private:
    void StepPalette(ArrayObjectsType palette);
    void ResetCells(int width, int height);
    LevelCell& CellAt(int x, int y) { return _array[static_cast<size_t>(x * _height + y)]; }
    void ShowMessage(std::string message, bool problem);
    void Refresh();
    void ShowDoors();

    int _levelNumberToPreload = 0;
    Vector2Int _levelSize{11, 7};
    Ref<Transform> _planeRoomTransform;
    Ref<Text> _statusText;
    Ref<Text> _messageText;

    LevelObjectType _selectedCell = LevelObjectType::LowBlock;
    LevelData _levelData;
    int _currentObjectNumberInArray = 0;
    int _currentObjectRotation = 0;
    ArrayObjectsType _currentArrayObjectsType = ArrayObjectsType::Default;
    std::vector<LevelCell> _array;  // [x * height + y]
    int _width = 0;
    int _height = 0;
    int _openedNumber = 0;  // the room that was loaded, 0 for a new one
    std::string _lastMessage;
    std::vector<Ref<GameObject>> _doorMarkers;
};
