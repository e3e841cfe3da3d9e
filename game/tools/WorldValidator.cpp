// The world validator. Sections: reading a file (raw JSON first, so that a missing key or an out-of-range
// value is named instead of silently defaulted), the checks of one room, doors between rooms and the
// special doors, the rooms with fixed contents, and reachability from the start room.
#include "game/tools/WorldValidator.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <bitset>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/LevelObjects.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"

namespace {

using Json = nlohmann::ordered_json;
using Type = LevelObjectType;

constexpr int StartRoom = WorldRooms::StartRoom;
// The keys of a level file in the order it must have them. ReadRoom uses the list for missing
// keys, for unknown keys and for the order, so a new key has to be put in at its right place.
constexpr std::array<const char*, 6> Keys = {"cells", "doors", "width", "hideActiveObjects", "theme", "SizeType"};
const std::set<int> BossRooms(WorldRooms::BossRooms.begin(), WorldRooms::BossRooms.end());
// Filled once from the object table by the Boss flag, so a boss type added to the table is checked
// without a change here.
const std::set<Type> Bosses = [] {
    std::set<Type> bosses;
    for (const ObjectTypeInfo& row : ObjectTypeTable())
        if (row.Has(ObjectFlag::Boss)) bosses.insert(row.type);
    return bosses;
}();
// Enemies that carry health, so that killing them opens enemy-locked doors. Saws, turrets and lasers
// are left out: a room must not depend on them to open.
const std::set<Type> KillableEnemies = {Type::EnemyMelee,     Type::EnemyMoveLineAndShot,
                                        Type::EnemyMeleeJump, Type::EnemyFlying,
                                        Type::Boss1,          Type::Boss2,
                                        Type::Boss3,          Type::Boss4,
                                        Type::Boss5,          Type::Boss6,
                                        Type::Boss7,          Type::BossFinal};
// Buttons that send their number to the room's activatable object, or open the room when there is none.
const std::set<Type> LevelButtons = {Type::LevelButton1, Type::LevelButton2, Type::LevelButton3, Type::LevelButtonOnHighBlock};
// The level buttons that go under hatches in a room with hideActiveObjects. LevelButtonOnHighBlock
// is in LevelButtons but not here: it stays in sight, and Solvable counts it even when the others
// are hidden.
const std::set<Type> HideableButtons = {Type::LevelButton1, Type::LevelButton2, Type::LevelButton3};
// Objects that take a button's number. CheckRoom reports a room with buttons and more than one of
// them, and in Solvable their presence decides whether buttons alone can open the room.
const std::set<Type> Activatables = {Type::LogicMachine1,
                                     Type::LogicMachine2,
                                     Type::LogicMachine3,
                                     Type::BridgeHorizontal,
                                     Type::LiftHorizontal,
                                     Type::ElectricGenerator,
                                     Type::ElectricGeneratorWithoutTerminal,
                                     Type::TutorialDoorOpener,
                                     Type::ActivatableFloor,
                                     Type::ActivatableFloorPuzzle,
                                     Type::ActivatableFloorHidden1,
                                     Type::ActivatableFloorHidden2,
                                     Type::ShootingRangeTargetSpawner1,
                                     Type::ShootingRangeTargetSpawner2,
                                     Type::ShootingRangeTargetSpawner3};
const std::set<Type> LogicMachines = {Type::LogicMachine1, Type::LogicMachine2, Type::LogicMachine3};
// Cells the player cannot walk over: walls, holes, props, stations and machines. Enemies, keys, grass,
// floor pieces, bridges, lifts, columns (they flip) and the ball (it rolls) do not count.
bool Blocks(Type t) {
    // Built on the first call and kept. Chests are not listed: IsChest adds them in the return
    // below. CheckDoorPlaces relies on this answer both for the door cells and for the way between
    // doors.
    static const std::set<Type> blocking = {Type::LowBlock,
                                            Type::LowBlockWide,
                                            Type::BlockCenter,
                                            Type::BlockCorner,
                                            Type::BlockSide,
                                            Type::FloorHole,
                                            Type::Box,
                                            Type::BoxWithHealth,
                                            Type::Shelf,
                                            Type::ShelfWide,
                                            Type::Cola,
                                            Type::Hologram,
                                            Type::TreeSmall,
                                            Type::Turret,
                                            Type::Laser,
                                            Type::Teleport,
                                            Type::Workbench,
                                            Type::BombShop,
                                            Type::MedicineShop,
                                            Type::HeartsShop,
                                            Type::FishFeedShop,
                                            Type::Heal,
                                            Type::Aquarium,
                                            Type::ElectricGenerator,
                                            Type::ElectricGeneratorWithoutTerminal,
                                            Type::MapTable,
                                            Type::FinalBossComputer,
                                            Type::Stairs,
                                            Type::LogicMachine1,
                                            Type::LogicMachine2,
                                            Type::LogicMachine3,
                                            Type::LevelButton1,
                                            Type::LevelButton2,
                                            Type::LevelButton3,
                                            Type::LevelButtonOnHighBlock,
                                            Type::LevelButtonUnhided,
                                            Type::ShootingRangeTerminal,
                                            Type::ShootingRangeTable,
                                            Type::ShootingRangeTableShort,
                                            Type::ShootingRangeTargetSpawner1,
                                            Type::ShootingRangeTargetSpawner2,
                                            Type::ShootingRangeTargetSpawner3,
                                            Type::ShootingRangeTargetSpawnerShort,
                                            Type::InfoTerminal1,
                                            Type::InfoTerminal2,
                                            Type::InfoTerminal3,
                                            Type::InfoTerminal4,
                                            Type::InfoTerminal5,
                                            Type::InfoTerminal6,
                                            Type::InfoTerminalHintGoBack,
                                            Type::InfoTerminalRateUs,
                                            Type::InfoTerminalWeaponColorChangerMain,
                                            Type::InfoTerminalWeaponColorChanger1,
                                            Type::InfoTerminalWeaponColorChanger2,
                                            Type::InfoTerminalWeaponColorChanger3};
    return blocking.count(t) > 0 || LevelCell::IsChest(t);
}

// A type without a name is written as its number, such as "type 250", so that a message still
// tells which value is meant.
std::string Name(Type type) {
    std::string_view name = LevelObjectTypeName(type);
    return name.empty() ? "type " + std::to_string(static_cast<int>(type)) : std::string(name);
}

// Enumeration names, or the number for a value outside the enumeration (damaged files have those).
template <class E>
std::string NameOr(std::string_view name, const char* what, E value) {
    return name.empty() ? std::string(what) + " " + std::to_string(static_cast<int>(value)) : std::string(name);
}
std::string Name(Direction d) { return NameOr(DirectionName(d), "direction", d); }
std::string Name(DoorStatus s) { return NameOr(DoorStatusName(s), "status", s); }
std::string Name(LevelSizeType s) { return NameOr(LevelSizeTypeName(s), "size type", s); }

// Joins the numbers as in a sentence: for {1, 2, 3} the separators are "", ", " and " and ", which
// gives "1, 2 and 3".
template <size_t N>
std::string RoomList(const std::array<int, N>& rooms) {
    std::string text;
    for (size_t i = 0; i < N; ++i) text += (i == 0 ? "" : i + 1 == N ? " and " : ", ") + std::to_string(rooms[i]);
    return text;
}

std::string Place(Vector2Int p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Used to find the door back: what is left through Up must be entered through Down. A value that
// is not one of the four sides gives None, for which no door is stored.
Direction Opposite(Direction d) {
    switch (d) {
        case Direction::Up:
            return Direction::Down;
        case Direction::Down:
            return Direction::Up;
        case Direction::Right:
            return Direction::Left;
        case Direction::Left:
            return Direction::Right;
        default:
            return Direction::None;
    }
}

// The cells across and along a room of each size type.
Vector2Int Dimensions(LevelSizeType size) {
    // Width first, then height. HightA doubles the height and the wide types the width, so they
    // hold 154 cells against the 77 of other rooms. CheckRoom compares both the width and the cell
    // count with this.
    switch (size) {
        case LevelSizeType::HightA:
            return {11, 14};
        case LevelSizeType::WideA:
        case LevelSizeType::WideB:
            return {22, 7};
        default:
            return {11, 7};
    }
}

// The sides on which the builder puts a door place.
bool BuildsSide(LevelSizeType size, Direction side) {
    switch (size) {
        case LevelSizeType::HightA:
        case LevelSizeType::WideB:
            return side == Direction::Up || side == Direction::Down;
        case LevelSizeType::WideA:
            return side == Direction::Right || side == Direction::Left;
        default:
            return true;
    }
}

// Where a door leads, relative to the room's own place.
Vector2Int DoorOffset(LevelSizeType size, Direction side) {
    // Offsets count in places of the world grid, with y growing upwards. A room of two places owns
    // the upper or the left one, so HightA goes down by 2 and WideA goes right by 2. In WideB the
    // upper door sits in the right half, hence {1, 1}, and the lower door in the left half, hence
    // {0, −1}. DoorCell must agree with this.
    switch (side) {
        case Direction::Up:
            return size == LevelSizeType::WideB ? Vector2Int{1, 1} : Vector2Int{0, 1};
        case Direction::Right:
            return size == LevelSizeType::WideA ? Vector2Int{2, 0} : Vector2Int{1, 0};
        case Direction::Down:
            return size == LevelSizeType::HightA ? Vector2Int{0, -2} : Vector2Int{0, -1};
        case Direction::Left:
            return {-1, 0};
        default:
            return {0, 0};
    }
}

// The side on which the builder locks a special door leading from `from` to `to`.
Direction SpecialDoorSide(Vector2Int from, Vector2Int to) {
    // The longer axis decides and a tie goes to up or down. From (3, 4) to (5, 4) the step (2, 0)
    // gives Right; the step (1, 1) of a WideB room's upper door gives Up, as DoorOffset has it.
    Vector2Int d = to - from;
    if (std::abs(d.x) > std::abs(d.y)) return d.x >= 1 ? Direction::Right : Direction::Left;
    return d.y >= 1 ? Direction::Up : Direction::Down;
}

bool IsKeyLock(DoorStatus s) { return s == DoorStatus::LockedSilver || s == DoorStatus::LockedGold; }
// Locks whose opening is kept in the world progress. Such a status on a door that is not a special
// door is reported by ConnectDoors.
bool IsWorldLock(DoorStatus s) {
    return s == DoorStatus::LockedSilver || s == DoorStatus::BombLocked || s == DoorStatus::LockedGold || s == DoorStatus::Hidden;
}

// A room whose file was read. ReadRoom fills the number, the place and the level; counts and doors
// stay empty until CheckRoom has run, so the checks that look at several rooms must come after it.
struct Room {
    int number = 0;
    Vector2Int place{};
    LevelData level;
    std::map<Type, int> counts;
    std::map<Direction, LevelDoor> doors;  // the first door of each built side

    // Empty cells are not counted, so Count(Type::None) is 0. A type that the room does not hold
    // has no entry and gives 0 as well.
    int Count(Type t) const {
        auto it = counts.find(t);
        return it == counts.end() ? 0 : it->second;
    }
    int Count(const std::set<Type>& types) const {
        int n = 0;
        for (Type t : types) n += Count(t);
        return n;
    }
    bool Has(Type t) const { return Count(t) > 0; }
    // Looks at the doors that are built. A second door on a side, or one on a side that the size
    // type lacks, was left out by CheckRoom and does not count as a lock here.
    bool HasLock(DoorStatus s) const {
        return std::any_of(doors.begin(), doors.end(), [s](const auto& d) { return d.second.status == s; });
    }
};

// A passage from one room to the next: the door of `from` and the room it reaches.
struct Passage {
    // The room reached, which is one that was read: ConnectDoors adds a passage after it has found
    // both rooms and a door back.
    int to = 0;
    int special = -1;                        // index into the special doors, or -1
    DoorStatus here = DoorStatus::Opened;   // the door's status in the file of the room it leaves
    DoorStatus there = DoorStatus::Opened;  // the status of the door back, in the file of the room it reaches
};

// Collects the problems of one run. ReadRoom fills _rooms, CheckRoom adds counts and doors to
// them, ConnectDoors turns matching doors into _passages, and the reachability checks walk those
// passages. Nothing is cleared between runs, and the reports are moved out at the end, so a
// Checker serves for a single call of Run or RunRoom.
class Checker {
public:
    // Keeps references to the two callbacks, which must outlive the Checker; the prices are
    // copied. The special doors are those of a newly created world, so the checks see the locks as
    // a new game has them.
    Checker(const WorldValidator::LevelTextSource& levels, const WorldValidator::TemplateCheck& hasTemplate,
            const WorldValidator::Prices& prices = WorldValidator::Prices{})
        : _levels(levels),
          _hasTemplate(hasTemplate),
          _prices(prices),
          _specialDoors(WorldData::CreateNewWorld().specialDoors) {}

    int StatesChecked() const { return _statesChecked; }

    // The order is needed: the steps after CheckRoom read the counts and doors it fills, and the
    // two searches at the end need the passages of ConnectDoors and the special doors.
    std::vector<WorldProblem> Run() {
        for (int n : WorldValidator::RoomNumbers()) ReadRoom(n);
        // CheckRoom runs over the rooms before the steps that compare rooms. Rooms whose files
        // failed are not in _rooms, so what follows treats them as absent.
        for (auto& [n, room] : _rooms) CheckRoom(room);
        CheckSizesOfTwoPlaceRooms();
        ConnectDoors();
        CheckSpecialDoors();
        CheckFixedRooms();
        CheckCopies();
        CheckReachability();
        // Must be filled before CheckSoftlocks: the position in this list is the room's bit in
        // SearchState::paid. The map gives the rooms in ascending order.
        for (const auto& [n, room] : _rooms)
            if (room.Has(Type::ShootingRangeTerminal)) _paidRooms.push_back(n);
        CheckSoftlocks();
        // Sorted by room number, with the reports on the world as a whole last. The stable sort
        // keeps the order in which the problems of one room were found.
        std::stable_sort(_problems.begin(), _problems.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        std::vector<WorldProblem> result;
        for (auto& p : _problems) result.push_back(std::move(p.problem));
        return result;
    }

    // Only the checks of one room: what the file holds, sizes, doors on the size type's sides, chests,
    // locks that can open, doors reachable from each other.
    std::vector<WorldProblem> RunRoom(int n) {
        // The reports concern this one room, so they need no sorting. If the file fails, the room
        // is not in _rooms and the reading problems are the whole result.
        ReadRoom(n);
        if (auto it = _rooms.find(n); it != _rooms.end()) CheckRoom(it->second);
        std::vector<WorldProblem> result;
        for (auto& p : _problems) result.push_back(std::move(p.problem));
        return result;
    }

private:
    // A problem with its sort key: the room number, or a larger value for problems of the world.
    struct Ordered {
        int order;
        WorldProblem problem;
    };

    void Report(int room, std::string message) {
        _problems.push_back({room, {WorldValidator::FileName(room), std::move(message)}});
    }
    // 1 << 20 is 1048576, far above the room numbers, so these reports sort behind those of the
    // rooms.
    void ReportWorld(std::string message) { _problems.push_back({1 << 20, {"world", std::move(message)}}); }

    // --- reading -------------------------------------------------------------------------------------

    static bool IsInt(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

    // Reads in stages, each resting on the one before: JSON object, exact set of keys, types and
    // ranges of the values, cells, doors, and last the game's loader. Key and value problems are
    // gathered before the stage gives up, while cells and doors stop at the first bad element. The
    // room enters _rooms when the stages have passed; wrong key order is reported but does not
    // stop the reading.
    void ReadRoom(int n) {
        std::optional<std::string> text = _levels(n);
        if (!text) {
            Report(n, "is missing: every room of the world needs a level file");
            return;
        }
        // The last argument turns exceptions off: broken text gives a discarded value, which is
        // tested next.
        Json json = Json::parse(*text, nullptr, false);
        if (json.is_discarded()) {
            Report(n, "is not valid JSON");
            return;
        }
        if (!json.is_object()) {
            Report(n, "is not a JSON object");
            return;
        }
        bool sound = true;
        std::vector<std::string> found;
        // ordered_json keeps the keys as the file has them, which the order check below needs. A
        // sorting json type would make that check report files that are in order.
        for (auto it = json.begin(); it != json.end(); ++it) found.push_back(it.key());
        for (const char* key : Keys) {
            if (!json.contains(key)) {
                Report(n, std::string("misses the key \"") + key + "\"");
                sound = false;
            }
        }
        for (const std::string& key : found) {
            if (std::find_if(Keys.begin(), Keys.end(), [&](const char* k) { return key == k; }) == Keys.end()) {
                Report(n, "has the unknown key \"" + key + "\"");
                sound = false;
            }
        }
        if (!sound) return;
        // Here found has exactly as many entries as Keys, since a missing or unknown key has
        // already returned. This makes comparing without an end for the second range valid.
        if (!std::equal(found.begin(), found.end(), Keys.begin(), [](const std::string& a, const char* b) { return a == b; })) {
            Report(n, "keys are not in the order cells, doors, width, hideActiveObjects, theme, SizeType");
        }

        const Json& cells = json["cells"];
        const Json& doors = json["doors"];
        if (!cells.is_array()) sound = Fail(n, "\"cells\" is not an array");
        if (!doors.is_array()) sound = Fail(n, "\"doors\" is not an array");
        // IsInt comes first because get<long long> must not be asked of a string or an array; the
        // || skips it for those. The tests below follow the same order.
        if (!IsInt(json["width"]) || json["width"].get<long long>() < 1)
            sound = Fail(n, "\"width\" is not a whole number of at least 1");
        if (!json["hideActiveObjects"].is_boolean()) sound = Fail(n, "\"hideActiveObjects\" is not true or false");
        if (!IsInt(json["theme"]) || json["theme"].get<long long>() < 0 || json["theme"].get<long long>() > 5) {
            sound = Fail(n, "\"theme\" is not a theme (0 to 5)");
        }
        if (IsInt(json["SizeType"])) {
            long long s = json["SizeType"].get<long long>();
            if (s != 0 && s != 1 && s != 10 && s != 11)
                sound = Fail(n, "\"SizeType\" " + std::to_string(s) + " is not a size type (0, 1, 10 or 11)");
        } else {
            sound = Fail(n, "\"SizeType\" is not a whole number");
        }
        // Cells and doors are looped over next, so both must be known to be arrays. Returning here
        // also lets one run name the wrong values of the top level together.
        if (!sound) return;

        for (size_t i = 0; i < cells.size(); ++i) {
            const Json& c = cells[i];
            // contains stands before the [] on the same key: reading a missing key of a constant
            // object is not allowed.
            if (!c.is_object() || !c.contains("type") || !c.contains("rotation") || !IsInt(c["type"]) || !IsInt(c["rotation"])) {
                return void(
                    Fail(n, "cell element " + std::to_string(i) + " is not {\"type\":…,\"rotation\":…} with whole numbers"));
            }
            long long t = c["type"].get<long long>();
            // The range is checked on the raw number, before the loader turns it into an
            // enumeration value. A negative or too large type is thus named with the index of its
            // element.
            if (t < 0 || t >= LevelObjectTypeCount)
                return void(Fail(n, "cell element " + std::to_string(i) + " holds the unknown type " + std::to_string(t)));
            long long r = c["rotation"].get<long long>();
            if (r != 0 && r != 90 && r != 180 && r != 270) {
                return void(Fail(n, "cell element " + std::to_string(i) + " is turned by " + std::to_string(r) +
                                        " degrees, not 0, 90, 180 or 270"));
            }
        }
        for (size_t i = 0; i < doors.size(); ++i) {
            const Json& d = doors[i];
            if (!d.is_object() || !d.contains("direction") || !d.contains("status") || !IsInt(d["direction"]) ||
                !IsInt(d["status"])) {
                return void(Fail(n, "door " + std::to_string(i) + " is not {\"direction\":…,\"status\":…} with whole numbers"));
            }
            long long dir = d["direction"].get<long long>();
            // Directions are single bits. A value such as 3, which would be two sides at once, is
            // refused.
            if (dir != 1 && dir != 2 && dir != 4 && dir != 8) {
                return void(Fail(n, "door " + std::to_string(i) + " has the direction " + std::to_string(dir) +
                                        ", not one side (1, 2, 4 or 8)"));
            }
            long long st = d["status"].get<long long>();
            if (st < 0 || st > 6)
                return void(Fail(n, "door " + std::to_string(i) + " has the unknown status " + std::to_string(st)));
        }

        // The text is parsed a second time, by the loader that the game uses, so the later checks
        // see the level as the game does and not this function's own reading of it.
        std::optional<LevelData> level = LevelLoader::Parse(*text, WorldValidator::FileName(n));
        if (!level) return void(Fail(n, "is not read by the game's level loader"));
        Room room;
        room.number = n;
        room.place = PlaceOf(n);
        room.level = std::move(*level);
        _rooms.emplace(n, std::move(room));
    }

    // Reports and returns false, so that a caller can write sound = Fail(...) and go on to the
    // next value.
    bool Fail(int n, std::string message) {
        Report(n, std::move(message));
        return false;
    }

    // --- one room --------------------------------------------------------------------------------------

    void CheckRoom(Room& room) {
        const LevelData& level = room.level;
        const int n = room.number;
        Vector2Int want = Dimensions(level.SizeType);
        const size_t cells = level.cells.size();
        // Both must fit: a Default room needs width 11 and 11 × 7 = 77 cells. A room of the wrong
        // size is reported and still counted, while CheckDoorPlaces leaves it out.
        if (level.width != want.x || cells != static_cast<size_t>(want.x * want.y)) {
            Report(n, "is " + std::to_string(level.width) + " cells wide with " + std::to_string(cells) + " cells; a " +
                          Name(level.SizeType) + " room is " + std::to_string(want.x) + " × " + std::to_string(want.y) + " = " +
                          std::to_string(want.x * want.y) + " cells");
        } else if (cells % static_cast<size_t>(level.width) != 0) {
            Report(n,
                   "holds " + std::to_string(cells) + " cells, not a whole number of columns of " + std::to_string(level.width));
        }

        const int height = level.Height();
        // A type without a template is reported once for the room, at its first cell, however
        // often it occurs.
        std::set<Type> reported;
        int chests = 0;
        for (size_t i = 0; i < cells; ++i) {
            Type t = level.cells[i].type;
            if (t == Type::None) continue;
            room.counts[t]++;
            if (LevelCell::IsChest(t)) ++chests;
            if (!_hasTemplate(t) && reported.insert(t).second) {
                // Cells are stored column by column, so the index splits by the height: with
                // height 7, index 17 is column 2 and row 3. The test keeps a height of 0 out of
                // the division.
                int x = height > 0 ? static_cast<int>(i) / height : 0, y = height > 0 ? static_cast<int>(i) % height : 0;
                Report(n, "cell " + Place({x, y}) + " holds " + Name(t) + ", which has no template in the object catalogue");
            }
        }
        if (chests > 1) Report(n, "holds " + std::to_string(chests) + " chests; the world remembers one opened chest per room");

        for (const LevelDoor& door : level.doors) {
            // The first door of a side wins. A refused door is not put into room.doors, so no
            // later check sees it as a lock or a passage.
            if (room.doors.count(door.direction)) {
                Report(n, "has a second " + Name(door.direction) + " door, which is never built");
                continue;
            }
            if (!BuildsSide(level.SizeType, door.direction)) {
                Report(n, "has a " + Name(door.direction) + " door, but a " + Name(level.SizeType) +
                              " room builds no door on that side");
                continue;
            }
            room.doors.emplace(door.direction, door);
        }

        CheckDoorPlaces(room);

        // Saws, turrets and lasers do not make a room killable. If they were counted, a room with
        // nothing but a turret would pass although its doors stay shut.
        const bool killable = room.Count(KillableEnemies) > 0;
        if (room.HasLock(DoorStatus::EnemiesLocked) && !killable) {
            Report(n, "locks doors until its enemies are dead, but holds no enemy that can be killed");
        }
        // With hideActiveObjects the hideable buttons lie under hatches while the room is
        // unsolved, so they cannot be what solves it. That is why the flag is passed on reversed.
        if (room.HasLock(DoorStatus::RoomLocked) && !Solvable(room, !level.hideActiveObjects)) {
            Report(n, "locks doors until it is solved, but nothing in it solves the room");
        }
        // Enemies that can be killed are enough here, since their death opens the hatches too;
        // without them a puzzle must work with its buttons hidden.
        if (level.hideActiveObjects && !killable && !Solvable(room, false)) {
            Report(n, "hides objects under hatches until it is solved, but neither enemies nor a puzzle solve it");
        }
        // A circle: the machine needs the buttons, and the buttons come out when the machine is
        // solved.
        if (level.hideActiveObjects && room.Count(LogicMachines) > 0 && room.Count(HideableButtons) > 0) {
            Report(n, "hides the logic machine's buttons under hatches until the machine itself is solved");
        }
        // Either of the two alone is useless, so they must occur together or not at all. Their
        // numbers are not compared.
        if (room.Has(Type::PuzzleBall) != room.Has(Type::FloorButton)) {
            Report(n, room.Has(Type::PuzzleBall) ? "has a puzzle ball but no floor button for it"
                                                 : "has a floor button but no puzzle ball to press it");
        }
        // A ball rolled into a corner cannot be brought back: the room must keep a door the player can leave by.
        if (room.Has(Type::PuzzleBall) && !room.doors.empty() &&
            std::all_of(room.doors.begin(), room.doors.end(),
                        [](const auto& d) { return d.second.status == DoorStatus::RoomLocked; })) {
            Report(n, "locks every door until its ball reaches the button; a ball stuck elsewhere would shut the player in");
        }
        if (room.Count(LogicMachines) > 0 && room.Count(LevelButtons) == 0)
            Report(n, "has a logic machine but no buttons to feed it");
        if (room.Count(LevelButtons) > 0) {
            // Hatches count as activatable objects of their own. A room with a button, one logic
            // machine and one hidden chest comes to 1 + 1 = 2 and is reported, because the button
            // might reach the hatch instead of the machine.
            int activatable = room.Count(Activatables);
            if (level.hideActiveObjects) activatable += HiddenCells(room);
            if (activatable > 1) {
                Report(n, "has buttons and " + std::to_string(activatable) +
                              " activatable objects; a button reaches only the first one");
            }
        }
    }

    // The cell inside a door opening, where an entering player is put.
    static Vector2Int DoorCell(const LevelData& level, Direction side) {
        // Examples: in an 11 × 7 room Up is (5, 6), Down (5, 0), Right (10, 3) and Left (0, 3). A
        // WideB room is 22 wide with its doors in different halves: Up at 11 + 5 = 16 in the right
        // one, Down at 5 in the left one.
        const int w = level.width, h = level.Height();
        switch (side) {
            case Direction::Up:
                return {level.SizeType == LevelSizeType::WideB ? w / 2 + (w / 2 - 1) / 2 : (w - 1) / 2, h - 1};
            case Direction::Down:
                return {level.SizeType == LevelSizeType::WideB ? (w / 2 - 1) / 2 : (w - 1) / 2, 0};
            case Direction::Right:
                return {w - 1, (h - 1) / 2};
            default:
                return {0, (h - 1) / 2};
        }
    }

    // Players enter on the door cells, and every door must be reachable from every other on foot.
    void CheckDoorPlaces(const Room& room) {
        const LevelData& level = room.level;
        const Vector2Int size = Dimensions(level.SizeType);
        // A room of the wrong size was reported by CheckRoom, and its door cells could not be
        // worked out, so it is left out here.
        if (level.width != size.x || level.Height() != size.y || room.doors.empty()) return;
        auto blocked = [&](Vector2Int c) { return Blocks(level.CellAt(c.x, c.y).type); };
        std::vector<std::pair<Direction, Vector2Int>> entries;
        for (const auto& [side, door] : room.doors) {
            Vector2Int c = DoorCell(level, side);
            // A blocked door cell is reported but stays in the list, so the search still tells
            // whether the doors are joined.
            if (blocked(c)) {
                Report(room.number, "the " + Name(side) + " door opens onto " + Name(level.CellAt(c.x, c.y).type) + " at " +
                                        Place(c) + ", where entering players stand");
            }
            entries.emplace_back(side, c);
        }
        // A flood fill from the first door over free cells. Walking works in both directions, so
        // one start is enough: two doors that are both joined to the first are joined to each
        // other.
        std::set<std::pair<int, int>> seen = {{entries[0].second.x, entries[0].second.y}};
        std::vector<Vector2Int> todo = {entries[0].second};
        while (!todo.empty()) {
            Vector2Int c = todo.back();
            todo.pop_back();
            for (Vector2Int step : {Vector2Int{1, 0}, Vector2Int{-1, 0}, Vector2Int{0, 1}, Vector2Int{0, -1}}) {
                Vector2Int next = c + step;
                // The bounds are tested before blocked, which reads the cell. Steps go to the four
                // neighbours, so two free cells that touch at a corner are not joined.
                if (next.x < 0 || next.y < 0 || next.x >= size.x || next.y >= size.y || blocked(next)) continue;
                // A cell goes onto the list the first time it is seen, which keeps the loop
                // finite.
                if (seen.insert({next.x, next.y}).second) todo.push_back(next);
            }
        }
        for (size_t i = 1; i < entries.size(); ++i) {
            if (!seen.count({entries[i].second.x, entries[i].second.y})) {
                Report(room.number, "no way on foot leads from the " + Name(entries[0].first) + " door to the " +
                                        Name(entries[i].first) + " door");
            }
        }
    }

    // Cells that the builder puts under hatches (each hatch is an activatable floor of its own).
    static int HiddenCells(const Room& room) {
        // Hideable buttons and chests, one hatch for each of them. Two buttons and one chest give
        // 3.
        int n = room.Count(HideableButtons);
        for (const auto& [t, c] : room.counts) {
            if (LevelCell::IsChest(t)) n += c;
        }
        return n;
    }

    // Whether a puzzle of the room can report it solved; hidden buttons cannot be shot.
    static bool Solvable(const Room& room, bool buttonsVisible) {
        // The order of the tests matters. A ball with its button or a shooting range solves the
        // room without level buttons. After that a visible button is required. A logic machine and
        // the tutorial door opener are activatable themselves, so they must be asked about before
        // the last line, which would refuse them.
        int buttons = room.Count(Type::LevelButtonOnHighBlock) + (buttonsVisible ? room.Count(HideableButtons) : 0);
        if (room.Has(Type::PuzzleBall) && room.Has(Type::FloorButton)) return true;
        if (room.Has(Type::ShootingRangeTerminal)) return true;
        if (buttons == 0) return false;
        if (room.Count(LogicMachines) > 0 || room.Has(Type::TutorialDoorOpener)) return true;
        // Buttons open the room by themselves when there is no activatable object to take their
        // number.
        return room.Count(Activatables) == 0;
    }

    // --- places and doors ------------------------------------------------------------------------------

    static Vector2Int PlaceOf(int n) {
        // Rooms above the grid are not in the grid table, so their places come from a function of
        // their own. For the others the table is searched for the room's number. The markers of
        // its second place hold other values, so the room's own place is found. (−1, −1) means the
        // number stands nowhere.
        if (n >= WorldRooms::FirstRoomAboveGrid && n <= WorldRooms::LastRoomAboveGrid) return WorldRooms::PlaceAboveGrid(n);
        const WorldGrid grid = GameData::GetWorldGrid();
        for (int x = 0; x < GameData::WorldWidth; ++x) {
            for (int y = 0; y < GameData::WorldHeight; ++y) {
                if (grid[static_cast<size_t>(x)][static_cast<size_t>(y)] == n) return {x, y};
            }
        }
        return {-1, -1};
    }

    // The room a door reaching `place` leads into, or an explanation why there is none.
    std::optional<int> RoomAt(Vector2Int place, std::string& why) const {
        // Too large a y is not refused here, because some rooms stand above the grid. The next
        // test deals with it.
        if (place.x < 0 || place.x >= GameData::WorldWidth || place.y < 0) {
            why = "leads off the grid to " + Place(place);
            return std::nullopt;
        }
        if (place.y >= GameData::WorldHeight) {
            int n = GameData::GetRoomNumber(place);
            // Above the grid the number is checked backwards: a place counts when PlaceOf leads
            // from its number to the very same place.
            if (PlaceOf(n) != place) {
                why = "leads to " + Place(place) +
                      " above the grid, where no room stands (101 to 103 stand above room 12, 104 above room 10)";
                return std::nullopt;
            }
            return n;
        }
        // A marker fills the second place of a room that spans two. OwnPlaceOf leads from it to
        // the place with the room's number, so a door that reaches either half ends in the same
        // room.
        const Vector2Int own = GameData::OwnPlaceOf(place);
        if (!GameData::IsInsideGrid(own)) {
            why = "leads to the marker at " + Place(place) + ", whose room lies off the grid";
            return std::nullopt;
        }
        return GameData::GetRoomNumber(own);
    }

    std::optional<int> Destination(const Room& room, Direction side, std::string& why) const {
        // The offset starts at the room's own place. For a WideB room at (4, 5) the Up door leads
        // to (5, 6) and the Down door to (4, 4).
        return RoomAt(room.place + DoorOffset(room.level.SizeType, side), why);
    }

    void CheckSizesOfTwoPlaceRooms() {
        // Looks for grid markers that point to this room. A vertical step to its own place asks
        // for HightA; a horizontal one asks for either wide type, which is why it is kept in a
        // flag of its own. No marker means Default, and so it does for rooms above the grid, which
        // skip the search.
        for (auto& [n, room] : _rooms) {
            LevelSizeType want = LevelSizeType::Default;
            bool wide = false;
            if (room.place.y < GameData::WorldHeight && room.place.x >= 0) {
                for (int x = 0; x < GameData::WorldWidth; ++x) {
                    for (int y = 0; y < GameData::WorldHeight; ++y) {
                        const int v = GameData::GetRoomNumber({x, y});
                        std::string why;
                        // RoomAt resolves the marker to its room. A marker that leads nowhere
                        // gives an empty optional, which differs from n and is skipped.
                        if (v < GameData::FirstMarker || RoomAt({x, y}, why) != n) continue;
                        Vector2Int toOwn = WorldRooms::MarkerToOwnPlace(v);
                        if (toOwn.y != 0) want = LevelSizeType::HightA;
                        if (toOwn.x != 0) wide = true;
                    }
                }
            }
            LevelSizeType have = room.level.SizeType;
            if (wide) {
                if (have != LevelSizeType::WideA && have != LevelSizeType::WideB) {
                    Report(n, "spans two places of the grid side by side and must be WideA or WideB, not " + Name(have));
                }
            } else if (have != want) {
                Report(n, want == LevelSizeType::HightA
                              ? "spans two places of the grid one above the other and must be HightA, not " + Name(have)
                              : "takes one place of the grid and must be Default, not " + Name(have));
            }
        }
    }

    // Turns doors into passages. A door becomes one when its target exists, was read and has a
    // door back to this room; other doors are reported and the searches cannot walk through them.
    void ConnectDoors() {
        for (auto& [n, room] : _rooms) {
            for (const auto& [side, door] : room.doors) {
                std::string why;
                std::optional<int> to = Destination(room, side, why);
                if (!to) {
                    Report(n, "the " + Name(side) + " door " + why);
                    continue;
                }
                auto other = _rooms.find(*to);
                if (other == _rooms.end()) {
                    Report(n, "the " + Name(side) + " door leads to room " + std::to_string(*to) +
                                  ", which has no readable level file");
                    continue;
                }
                // The door back must lie on the opposite side and also lead here. With two-place
                // rooms the side alone is not enough, since such a door may start from the other
                // half and end in a different room.
                auto back = other->second.doors.find(Opposite(side));
                std::string whyBack;
                if (back == other->second.doors.end() || Destination(other->second, back->first, whyBack) != n) {
                    Report(n, "the " + Name(side) + " door leads to room " + std::to_string(*to) + " (" +
                                  WorldValidator::FileName(*to) + "), which has no " + Name(Opposite(side)) + " door back");
                    continue;
                }
                int special = SpecialDoorBetween(n, *to);
                // The door stays in the passages after this report, as a plain one: the searches
                // take locks from the special doors and do not look at a key or bomb status in the
                // file.
                if (special < 0 && IsWorldLock(door.status)) {
                    Report(n, "the " + Name(side) + " door is " + Name(door.status) +
                                  ", but only the special doors of the world progress stay open once unlocked; this one would "
                                  "lock again on every visit");
                }
                // One direction only. The way back is added when the loop comes to the door of the
                // other room, with the two statuses swapped.
                _passages[n].push_back({*to, special, door.status, back->second.status});
            }
        }
    }

    int SpecialDoorBetween(int a, int b) const {
        // Places are turned into rooms before comparing, so a special door that is given by the
        // second place of a large room is found too. The pair matches in either order; −1 means a
        // plain door.
        for (size_t i = 0; i < _specialDoors.size(); ++i) {
            std::string why;
            std::optional<int> first = RoomAt(_specialDoors[i].roomsCoordinates[0], why);
            std::optional<int> second = RoomAt(_specialDoors[i].roomsCoordinates[1], why);
            if ((first == a && second == b) || (first == b && second == a)) return static_cast<int>(i);
        }
        return -1;
    }

    void CheckSpecialDoors() {
        for (const DoorData& special : _specialDoors) {
            const auto& places = special.roomsCoordinates;
            std::string why;
            // Both ends must be rooms. The same text takes the reasons of both calls, but the
            // report names the places instead.
            std::optional<int> rooms[2] = {RoomAt(places[0], why), RoomAt(places[1], why)};
            if (!rooms[0] || !rooms[1]) {
                ReportWorld("the special door between " + Place(places[0]) + " and " + Place(places[1]) + " joins no two rooms");
                continue;
            }
            // Looks at the door from both rooms. An end whose room was not read is skipped, since
            // ReadRoom has reported it.
            for (int side = 0; side < 2; ++side) {
                int n = *rooms[side], other = *rooms[1 - side];
                auto room = _rooms.find(n);
                if (room == _rooms.end()) continue;
                Direction dir = SpecialDoorSide(places[static_cast<size_t>(side)], places[static_cast<size_t>(1 - side)]);
                auto door = room->second.doors.find(dir);
                std::string whyDest;
                // The door must be on the side where the builder puts the lock and must lead to
                // the right room; on another side the lock would not fall on it.
                if (door == room->second.doors.end() || Destination(room->second, dir, whyDest) != other) {
                    Report(n, "misses the " + Name(dir) + " door to room " + std::to_string(other) + ", a special door (" +
                                  Name(special.status) + ") of the world progress");
                    continue;
                }
                DoorStatus have = door->second.status;
                if (special.status == DoorStatus::Hidden) {
                    // For a hidden door the order of the two places has a meaning: the file of the
                    // first room has Hidden, that of the second Opened. The other special doors
                    // are treated alike from both sides.
                    DoorStatus want = side == 0 ? DoorStatus::Hidden : DoorStatus::Opened;
                    if (have != want) {
                        Report(n, "the " + Name(dir) + " door to room " + std::to_string(other) + " must be " + Name(want) +
                                      (side == 0 ? " so that the hidden door is built"
                                                 : ": it is passed only after it was revealed from the other side"));
                    }
                } else if (IsWorldLock(have)) {
                    Report(n, "the " + Name(dir) + " door to room " + std::to_string(other) + " is " + Name(have) +
                                  " in the file; the world progress keeps its lock (" + Name(special.status) +
                                  ") and a lock in the file would never open");
                }
            }
        }
    }

    // --- rooms with fixed contents ---------------------------------------------------------------------

    const Room* Find(int n) const {
        // Null for a room that was not read. Callers that take the number from _rooms or from a
        // passage can use the result without a test.
        auto it = _rooms.find(n);
        return it == _rooms.end() ? nullptr : &it->second;
    }

    void Require(int n, Type t, const std::string& why) {
        const Room* room = Find(n);
        // A room that was not read is passed over, so a missing file does not bring a second
        // report about its contents.
        if (room && !room->Has(t)) Report(n, "must hold " + Name(t) + ": " + why);
    }

    void CheckFixedRooms() {
        // For each object type the rooms that hold it, in ascending order. A room appears once
        // however many of the objects it has, so the sizes compared below are numbers of rooms.
        std::map<Type, std::vector<int>> where;
        for (const auto& [n, room] : _rooms) {
            for (const auto& [t, c] : room.counts) where[t].push_back(n);
        }
        // The [] adds an empty list for a type that stands in no room. References handed out
        // before stay valid, since a std::map does not move its entries.
        auto roomsOf = [&](Type t) -> const std::vector<int>& { return where[t]; };

        for (int n : BossRooms) {
            const Room* room = Find(n);
            // This counts bosses inside one room, whereas the loop below counts the rooms of one
            // boss. Both are needed: two different bosses in one room would pass the second check.
            if (room && room->Count(Bosses) != 1) {
                Report(n,
                       "is a boss room and must hold exactly one of Boss1 to Boss7, not " + std::to_string(room->Count(Bosses)));
            }
        }
        for (Type boss : Bosses) {
            const auto& rooms = roomsOf(boss);
            if (rooms.empty()) ReportWorld(Name(boss) + " stands in no room");
            if (rooms.size() > 1) ReportWorld(Name(boss) + " stands in more than one room");
            for (int n : rooms) {
                if (!BossRooms.count(n))
                    Report(n, "holds " + Name(boss) + ", but only rooms " + RoomList(WorldRooms::BossRooms) + " are boss rooms");
            }
        }
        const int finalRoom = WorldRooms::kFinalRoom;
        const std::string finalName = "room " + std::to_string(finalRoom);
        for (int n : roomsOf(Type::BossFinal)) {
            if (n != finalRoom) Report(n, "holds the final boss, which belongs in " + finalName);
        }
        for (int n : roomsOf(Type::FinalBossComputer)) {
            if (n != finalRoom) Report(n, "holds the final boss computer, which belongs in " + finalName);
        }
        // The loops above find these objects in wrong rooms; the two Require calls find them
        // missing from the right one.
        Require(finalRoom, Type::BossFinal, "it is the final room");
        Require(finalRoom, Type::FinalBossComputer, "using it ends the game");
        Require(WorldRooms::GeneratorRoom, Type::ElectricGenerator, "it is the generator room that powers the home room");
        Require(WorldRooms::SupportRoom, Type::Aquarium, "feeding its fish reveals the hidden door up to room 104");
        Require(WorldRooms::SupportRoom, Type::ActivatableFloorHidden1, "the support room opens two hidden floors");
        Require(WorldRooms::SupportRoom, Type::ActivatableFloorHidden2, "the support room opens two hidden floors");
        Require(57, Type::ChestRocketBoots, "older saved worlds hand out the rocket boots for room 57's chest");
        Require(WorldRooms::HomeRoom, Type::SpawnPoint, "the player restarts at home after dying");
        Require(StartRoom, Type::SpawnPoint, "a new game starts there");
        Require(StartRoom, Type::TutorialDoorOpener, "the story starts in room 88");
        for (int n : roomsOf(Type::TutorialDoorOpener)) {
            if (n != StartRoom) Report(n, "holds a tutorial door opener; the tutorial belongs to room 88");
        }
        for (int n : roomsOf(Type::Aquarium)) {
            if (n != WorldRooms::SupportRoom) Report(n, "holds an aquarium; only the support room has a hidden door for it to reveal");
        }

        // The map icons promise these objects, and the objects are found through the icons.
        const std::vector<std::pair<IconType, Type>> iconObjects = {{IconType::Teleport, Type::Teleport},
                                                                    {IconType::Heal, Type::Heal},
                                                                    {IconType::BombShop, Type::BombShop},
                                                                    {IconType::Pharmacy, Type::MedicineShop},
                                                                    {IconType::Wrench, Type::Workbench}};
        for (const auto& [n, room] : _rooms) {
            // Checked in both directions: an icon without its object, and an object without its
            // icon. A room has one icon, so a room that holds two of the listed objects gets a
            // report for at least one.
            IconType icon = GameData::GetRoomIcon(n);
            for (const auto& [i, t] : iconObjects) {
                if (icon == i && !room.Has(t)) Report(n, "is marked on the map for its " + Name(t) + " but holds none");
                if (icon != i && room.Has(t))
                    Report(n, "holds a " + Name(t) + ", but the map marks no " + Name(t) + " in this room");
            }
            if (icon == IconType::Teleport && !room.Has(Type::SpawnPoint)) {
                Report(n, "is a teleport room without a spawn point; teleported players would arrive in the middle of the room");
            }
        }

        const auto& ranges = roomsOf(Type::ShootingRangeTerminal);
        // The parts of the range are checked in each room that has a terminal, even when the
        // number of ranges is already wrong.
        if (ranges.size() != 1)
            ReportWorld("the world needs exactly one shooting range, it has " + std::to_string(ranges.size()));
        for (int n : ranges) {
            const Room& room = *Find(n);
            for (Type t : {Type::ShootingRangeTargetSpawner1, Type::ShootingRangeTargetSpawner2,
                           Type::ShootingRangeTargetSpawner3, Type::ShootingRangeEndArea}) {
                if (!room.Has(t)) Report(n, "has a shooting range terminal but no " + Name(t));
            }
        }
        for (Type t : {Type::ChestSword, Type::ChestPistol}) {
            if (roomsOf(t).size() != 1)
                ReportWorld("the world needs exactly one " + Name(t) + ", it has " + std::to_string(roomsOf(t).size()));
        }
    }

    // Every room has a layout of its own; a copied file is a room that was never designed.
    void CheckCopies() {
        // Maps a list of cells to the first room that has it. The type and the rotation are
        // compared; doors and theme are not, so two rooms that differ just in those are reported.
        std::map<std::vector<std::pair<int, int>>, int> first;
        for (const auto& [n, room] : _rooms) {
            std::vector<std::pair<int, int>> cells;
            for (const LevelCell& c : room.level.cells) cells.emplace_back(static_cast<int>(c.type), c.rotation);
            // emplace keeps the entry that is there. If rooms 5, 9 and 12 were alike, 9 and 12
            // would both be reported as copies of room 5.
            auto [it, inserted] = first.emplace(std::move(cells), n);
            if (!inserted) Report(n, "has the same cells as room " + std::to_string(it->second));
        }
    }

    // --- reachability ----------------------------------------------------------------------------------

    struct Progress {
        // Rooms walked into. They come from the start room and from passages, so Find is not null
        // for them, and the functions below use its result untested.
        std::set<int> reached;
        std::set<int> opened;  // special doors unlocked
    };

    bool AnyReached(const Progress& p, Type t) const {
        return std::any_of(p.reached.begin(), p.reached.end(), [&](int n) { return Find(n)->Has(t); });
    }
    // Fish feed lies where an object that holds it stands (the feed shop's counter).
    bool FeedReached(const Progress& p) const {
        return std::any_of(p.reached.begin(), p.reached.end(), [&](int n) {
            const Room* room = Find(n);
            return std::any_of(room->counts.begin(), room->counts.end(),
                               [](const auto& c) { return ObjectTypeInfoOf(c.first).Has(ObjectFlag::HoldsFishFeed); });
        });
    }
    int CountReached(const Progress& p, std::initializer_list<Type> types) const {
        int c = 0;
        for (int n : p.reached) {
            for (Type t : types) c += Find(n)->Count(t);
        }
        return c;
    }
    int KeysLeft(const Progress& p, DoorStatus lock) const {
        // Keys are not tracked one by one: what is left is the number found in the reached rooms
        // minus the doors of that lock already opened. Two silver keys found and one silver door
        // opened leave 1. A lock other than silver is taken for gold, so call this with key locks.
        int have = lock == DoorStatus::LockedSilver ? CountReached(p, {Type::ChestSilverKey, Type::SilverKey})
                                                    : CountReached(p, {Type::ChestGoldKey});
        for (int i : p.opened) {
            if (_specialDoors[static_cast<size_t>(i)].status == lock) --have;
        }
        return have;
    }

    // Walks every passage that needs no key: plain doors (enemies and puzzles are assumed beaten), bomb
    // doors once a bomb shop was reached, the hidden door once its aquarium and fish feed were (feed
    // behind the hidden door itself does not count: it is reached only after).
    void Expand(Progress& p, bool specials) const {
        // Repeats until a pass finds no new room, because a bomb shop or feed found late can open
        // a door that was passed over earlier.
        for (bool grew = true; grew;) {
            grew = false;
            const bool bombs = AnyReached(p, Type::BombShop);
            const bool feed = FeedReached(p);
            // A copy, since rooms are added to p.reached inside the loop. The new ones get their
            // turn in the next pass.
            const std::vector<int> reached(p.reached.begin(), p.reached.end());
            for (int n : reached) {
                auto it = _passages.find(n);
                if (it == _passages.end()) continue;
                for (const Passage& passage : it->second) {
                    if (p.reached.count(passage.to)) continue;
                    if (passage.special >= 0 && !p.opened.count(passage.special)) {
                        // Without specials a closed special door stops the walk whatever its lock.
                        // CheckReachability uses this for what must be found before the first of
                        // them.
                        if (!specials) continue;
                        DoorStatus lock = _specialDoors[static_cast<size_t>(passage.special)].status;
                        if (IsKeyLock(lock)) continue;
                        if (lock == DoorStatus::BombLocked && !bombs) continue;
                        // The aquarium must be in the room that the passage leaves, so the hidden
                        // door opens from its own side.
                        if (lock == DoorStatus::Hidden && !(Find(n)->Has(Type::Aquarium) && feed)) continue;
                        p.opened.insert(passage.special);
                    }
                    p.reached.insert(passage.to);
                    grew = true;
                }
            }
        }
    }

    // Plays the world through, spending keys at key doors in the given order of preference: the first
    // door in `order` that a key can open now (from either side, even when both rooms are already
    // reached — a player may spend a key that way) is opened next.
    Progress Play(const std::vector<int>& order) const {
        // Walks as far as is free, spends one key, and starts over. After each key the preferences
        // are read from the front again, because the new rooms may hold a key for a door that was
        // passed over. A door is opened once, so the loop ends.
        Progress p;
        p.reached.insert(StartRoom);
        for (;;) {
            Expand(p, true);
            bool spent = false;
            for (int i : order) {
                if (p.opened.count(i)) continue;
                const DoorData& door = _specialDoors[static_cast<size_t>(i)];
                std::string why;
                std::optional<int> a = RoomAt(door.roomsCoordinates[0], why), b = RoomAt(door.roomsCoordinates[1], why);
                // Joined asks whether the level files really build this door; a special door
                // without a passage must not use up a key.
                if (!a || !b || !Joined(*a, *b, i)) continue;
                if (!p.reached.count(*a) && !p.reached.count(*b)) continue;
                // The door stays closed for now but is tried again in the next round, when more
                // keys may have been found.
                if (KeysLeft(p, door.status) <= 0) continue;
                p.opened.insert(i);
                p.reached.insert(*a);
                p.reached.insert(*b);
                spent = true;
                break;
            }
            if (!spent) return p;
        }
    }

    bool Joined(int a, int b, int special) const {
        auto it = _passages.find(a);
        if (it == _passages.end()) return false;
        // Compares the special index as well, so a plain passage between the same rooms does not
        // count as the special door.
        return std::any_of(it->second.begin(), it->second.end(),
                           [&](const Passage& p) { return p.to == b && p.special == special; });
    }

    // Lists doors as pairs of room numbers, such as "12|13, 20|21". A place without a room is
    // written as 0.
    std::string DoorList(const std::vector<int>& order) const {
        std::string text;
        for (int i : order) {
            std::string why;
            const DoorData& d = _specialDoors[static_cast<size_t>(i)];
            if (!text.empty()) text += ", ";
            text += std::to_string(RoomAt(d.roomsCoordinates[0], why).value_or(0)) + "|" +
                    std::to_string(RoomAt(d.roomsCoordinates[1], why).value_or(0));
        }
        return text;
    }

    void CheckReachability() {
        // Without the start room there is nothing to walk from, and its missing file is already
        // reported.
        if (!Find(StartRoom)) return;

        // A separate walk through plain passages, with no special door opened. What it does not
        // reach cannot be relied on at the first locked door.
        Progress early;
        early.reached.insert(StartRoom);
        Expand(early, false);
        for (Type t : {Type::ChestSword, Type::ChestPistol, Type::BombShop}) {
            if (!AnyReached(early, t))
                ReportWorld(Name(t) + " must be found before the first locked special door, from room 88 on");
        }

        // The indices are gathered in ascending order. next_permutation needs the sorted order as
        // its start to go through all the orders.
        std::vector<int> keyDoors;
        for (size_t i = 0; i < _specialDoors.size(); ++i) {
            if (IsKeyLock(_specialDoors[i].status)) keyDoors.push_back(static_cast<int>(i));
        }
        // Every order of spending keys is tried when there are few key doors; beyond that, the listed order.
        std::vector<int> order = keyDoors;
        std::set<int> everReached;
        std::map<int, std::vector<int>> cutOffBy;
        std::vector<std::set<int>> results;
        // Eight doors make 40320 plays of the world. With more, `all` is false and the loop runs
        // once.
        bool all = keyDoors.size() <= 8;
        do {
            Progress p = Play(order);
            everReached.insert(p.reached.begin(), p.reached.end());
            results.push_back(p.reached);
            // Keeps the first order that misses a room, as the example for the report. A room that
            // one order reaches and another misses can be cut off; one that no order reaches is
            // reported as unreachable instead.
            for (const auto& [n, room] : _rooms) {
                if (!p.reached.count(n) && !cutOffBy.count(n)) cutOffBy[n] = order;
            }
        } while (all && std::next_permutation(order.begin(), order.end()));

        // The aquarium wants feed, and nothing sells it: it must lie somewhere on the way there.
        Progress anyOrder;
        // The rooms of the different orders put together, so feed that is found in at least one
        // order counts.
        anyOrder.reached = everReached;
        if (AnyReached(anyOrder, Type::Aquarium) && !FeedReached(anyOrder)) {
            ReportWorld("no fish feed can be reached before the aquarium: the hidden door it opens stays shut");
        }

        for (const auto& [n, room] : _rooms) {
            if (!everReached.count(n)) {
                Report(n, "cannot be reached from room 88");
            } else if (cutOffBy.count(n)) {
                Report(n, "can be cut off: spending keys at the doors " + DoorList(cutOffBy[n]) +
                              " in this order leaves no key for the way there");
            }
        }
    }

    // --- the softlock search ----------------------------------------------------------------------------
    //
    // What the player can change for good: the special doors opened (keys and bombs spent), the paid
    // rooms paid for (the shooting range), the bombs carried and the parts spent. Everything free is
    // assumed done — walking, beating a room's enemies once a weapon is held, solving its puzzle once the
    // pistol is, taking its chests — so the rooms reached, the rooms solved, the equipment, keys and parts
    // follow from a state. Every state reachable from a new game is visited; from each, the final room
    // must stay reachable, a closed bomb door next to the player must be openable with bombs carried or
    // bought, and every room reached must lead back to the start (no one-way passage).

    using RoomSet = std::bitset<128>;

    struct SearchState {
        uint32_t opened = 0;  // bit i: special door i
        uint32_t paid = 0;    // bit i: paid room i
        int bombs = 0;
        int spent = 0;
        // The state is a key of maps and sets below. Each field that the future depends on must be
        // compared; a field left out would merge states that differ.
        bool operator<(const SearchState& o) const {
            return std::tie(opened, paid, bombs, spent) < std::tie(o.opened, o.paid, o.bombs, o.spent);
        }
    };

    // What follows from a state. parts, silver and gold are totals found, before spending; Moves
    // takes off what the state has spent.
    struct Reach {
        RoomSet reached, solved;
        uint32_t opened = 0;  // the state's doors and the hidden door once it can be revealed
        bool sword = false, pistol = false;
        int parts = 0, silver = 0, gold = 0;
        bool bombShop = false;
    };

    // Room numbers outside 0 to 127 count as not in the set, where test would throw.
    static bool In(const RoomSet& set, int n) { return n >= 0 && n < 128 && set.test(static_cast<size_t>(n)); }

    // The bit of a paid room in SearchState::paid, or −1 for a room that asks for no payment.
    int PaidIndex(int n) const {
        auto it = std::find(_paidRooms.begin(), _paidRooms.end(), n);
        return it == _paidRooms.end() ? -1 : static_cast<int>(it - _paidRooms.begin());
    }

    // Whether the player, standing in room `n`, can beat what locks its doors.
    bool CanSolve(const Room& room, const Reach& r, uint32_t paid) const {
        // Either weapon beats enemies. Further down, the tutorial's puzzle takes the sword, other
        // puzzles take the pistol, and a paid room needs its payment too. A room with neither kind
        // of lock counts as solved once it is reached.
        if (room.HasLock(DoorStatus::EnemiesLocked) && !r.sword && !r.pistol) return false;
        if (room.HasLock(DoorStatus::RoomLocked)) {
            if (room.Has(Type::TutorialDoorOpener)) return r.sword;
            if (!r.pistol) return false;
            int i = PaidIndex(room.number);
            if (i >= 0 && !(paid & (1u << i))) return false;
        }
        return true;
    }

    bool Usable(int from, const Passage& passage, const Reach& r) const {
        // A lock on the near side opens when the room the player stands in is solved.
        if ((passage.here == DoorStatus::EnemiesLocked || passage.here == DoorStatus::RoomLocked) && !In(r.solved, from))
            return false;
        // A puzzle lock on the far side holds until that room is solved, so it has to be entered
        // another way first. An enemy lock there does not stop the player from coming in.
        if (passage.there == DoorStatus::RoomLocked && !In(r.solved, passage.to)) return false;
        // A special door also needs its bit in r.opened, which includes the hidden door once
        // revealed, and not just the state's own bits.
        return passage.special < 0 || (r.opened & (1u << passage.special));
    }

    // Works out what the player can reach and collect without spending anything more. Passes over
    // the rooms and passages repeat until nothing grows: a weapon solves rooms, solved rooms open
    // doors and hatches, and those lead to more rooms and weapons.
    Reach Closure(const SearchState& s) const {
        Reach r;
        r.opened = s.opened;
        r.reached.set(StartRoom);
        for (bool grew = true; grew;) {
            grew = false;
            // The totals start from 0 in each pass, or a chest would be counted once per pass. The
            // last pass changes nothing, so its totals fit the final sets.
            r.parts = r.silver = r.gold = 0;
            bool feed = false, sword = false, pistol = false;
            r.bombShop = false;
            for (const auto& [n, room] : _rooms) {
                if (!In(r.reached, n)) continue;
                if (!In(r.solved, n) && CanSolve(room, r, s.paid)) {
                    r.solved.set(static_cast<size_t>(n));
                    grew = true;
                }
                // Objects under hatches count once the room is solved. Rooms without
                // hideActiveObjects show them from the start.
                const bool open = !room.level.hideActiveObjects || In(r.solved, n);
                for (const auto& [t, count] : room.counts) {
                    const ObjectTypeInfo& info = ObjectTypeInfoOf(t);
                    if (info.Has(ObjectFlag::HidesUnderHatch) && !open) continue;
                    // The value is per chest: two chests worth 50 each add 100 parts.
                    if (info.use == UseAction::ChestMoney) r.parts += info.value * count;
                    if (t == Type::ChestSilverKey || t == Type::SilverKey) r.silver += count;
                    if (t == Type::ChestGoldKey) r.gold += count;
                    if (t == Type::ChestSword) sword = true;
                    if (t == Type::ChestPistol) pistol = true;
                    if (t == Type::BombShop) r.bombShop = true;
                    if (info.Has(ObjectFlag::HoldsFishFeed)) feed = true;
                }
            }
            // CanSolve used the weapons of the pass before. If one was found in this pass, another
            // pass is needed for the rooms already looked at.
            if (sword != r.sword || pistol != r.pistol) grew = true;
            r.sword = sword;
            r.pistol = pistol;
            for (const auto& [n, passages] : _passages) {
                if (!In(r.reached, n)) continue;
                for (const Passage& passage : passages) {
                    // The hidden door costs nothing, so it is opened here and not in Moves. It
                    // goes into r.opened alone; the state's own doors remain those that were paid
                    // for with keys or bombs.
                    if (passage.special >= 0 && !(r.opened & (1u << passage.special)) &&
                        _specialDoors[static_cast<size_t>(passage.special)].status == DoorStatus::Hidden &&
                        Find(n)->Has(Type::Aquarium) && feed) {
                        r.opened |= 1u << passage.special;  // the fish fed: nothing is spent
                        grew = true;
                    }
                    if (In(r.reached, passage.to) || !Usable(n, passage, r)) continue;
                    r.reached.set(static_cast<size_t>(passage.to));
                    grew = true;
                }
            }
        }
        return r;
    }

    // The special doors one of whose rooms is reached, with both rooms.
    bool AtDoor(const Reach& r, int i, int& a, int& b) const {
        std::string why;
        const DoorData& door = _specialDoors[static_cast<size_t>(i)];
        std::optional<int> first = RoomAt(door.roomsCoordinates[0], why), second = RoomAt(door.roomsCoordinates[1], why);
        // a and b are set just when the door is built between two rooms. a belongs to the first
        // place of the door, and either of the two may be the room reached.
        if (!first || !second || !Joined(*first, *second, i)) return false;
        a = *first;
        b = *second;
        return In(r.reached, a) || In(r.reached, b);
    }

    // The steps that spend something, each giving one new state: a key or a bomb at a door, a bomb
    // purchase, a paid attempt. Doors and paid rooms stay done and bombs lie between 0 and the
    // capacity, so there is a limited number of states.
    std::vector<SearchState> Moves(const SearchState& s, const Reach& r) const {
        std::vector<SearchState> next;
        int silverSpent = 0, goldSpent = 0;
        for (size_t i = 0; i < _specialDoors.size(); ++i) {
            // The state has no count of keys; the spent ones follow from the doors it has opened,
            // one key for each key door.
            if (!(s.opened & (1u << i))) continue;
            if (_specialDoors[i].status == DoorStatus::LockedSilver) ++silverSpent;
            if (_specialDoors[i].status == DoorStatus::LockedGold) ++goldSpent;
        }
        const int partsLeft = r.parts - s.spent;
        for (size_t i = 0; i < _specialDoors.size(); ++i) {
            int a = 0, b = 0;
            // Tests r.opened and not s.opened, so the hidden door revealed for nothing is not
            // offered as a step.
            if ((r.opened & (1u << i)) || !AtDoor(r, static_cast<int>(i), a, b)) continue;
            SearchState n = s;
            n.opened |= 1u << i;
            const DoorStatus lock = _specialDoors[i].status;
            if ((lock == DoorStatus::LockedSilver && r.silver > silverSpent) ||
                (lock == DoorStatus::LockedGold && r.gold > goldSpent)) {
                next.push_back(n);
            } else if (lock == DoorStatus::BombLocked && s.bombs > 0) {
                --n.bombs;
                next.push_back(n);
            }
        }
        // A purchase fills the bombs up to the capacity for one price: with 3 bombs the next state
        // has 10. At full capacity it is not offered, as it would just waste parts.
        if (r.bombShop && s.bombs < _bombCapacity && partsLeft >= _prices.bombs) {
            SearchState n = s;
            n.bombs = _bombCapacity;
            n.spent += _prices.bombs;
            next.push_back(n);
        }
        for (size_t i = 0; i < _paidRooms.size(); ++i) {
            // An attempt is paid for once, and not before the pistol is held: the range cannot be
            // solved without it.
            if ((s.paid & (1u << i)) || !In(r.reached, _paidRooms[i]) || !r.pistol || partsLeft < _prices.range) continue;
            SearchState n = s;
            n.paid |= 1u << i;
            n.spent += _prices.range;
            next.push_back(n);
        }
        return next;
    }

    // The rooms of `r` from which the start room can be walked back to (teleport stations join every
    // station reached).
    RoomSet WayBack(const Reach& r) const {
        // The passages turned round, so that one search from the start room finds the rooms that
        // lead to it. Passages that are still locked are left out.
        std::map<int, std::vector<int>> into;  // room → the rooms with a usable passage into it
        for (const auto& [n, passages] : _passages) {
            if (!In(r.reached, n)) continue;
            for (const Passage& passage : passages) {
                if (Usable(n, passage, r)) into[passage.to].push_back(n);
            }
        }
        RoomSet back;
        std::vector<int> todo = {StartRoom};
        back.set(StartRoom);
        bool stations = false;
        while (!todo.empty()) {
            int n = todo.back();
            todo.pop_back();
            // A copy, because the stations added below are no passages and must not stay in the
            // map.
            std::vector<int> from = into[n];
            // Once one station leads back to the start, the other reached stations do too, since
            // the player can teleport to it. They are added at the first station met; the flag
            // saves doing it again.
            if (!stations && Find(n)->Has(Type::Teleport)) {
                stations = true;
                for (const auto& [m, room] : _rooms)
                    if (In(r.reached, m) && room.Has(Type::Teleport)) from.push_back(m);
            }
            for (int m : from) {
                if (In(back, m)) continue;
                back.set(static_cast<size_t>(m));
                todo.push_back(m);
            }
        }
        return back;
    }

    std::string Describe(const SearchState& s) const {
        std::vector<int> doors;
        for (size_t i = 0; i < _specialDoors.size(); ++i)
            if (s.opened & (1u << i)) doors.push_back(static_cast<int>(i));
        // The doors named are those of the state itself. The hidden door is not among them, since
        // it is opened in Closure at no cost.
        return "with the doors " + (doors.empty() ? std::string("(none)") : DoorList(doors)) + " opened, " +
               std::to_string(s.bombs) + " bomb(s) carried and " + std::to_string(s.spent) + " parts spent";
    }

    void CheckSoftlocks() {
        const int finalRoom = WorldRooms::kFinalRoom;
        // The doors and the paid rooms are bits of 32-bit numbers, so longer lists cannot be
        // searched and the check returns without a report. It also needs both ends of the route to
        // have been read.
        if (!Find(StartRoom) || !Find(finalRoom) || _specialDoors.size() > 31 || _paidRooms.size() > 31) return;
        // For each state the states one step on. The map is also the list of states seen: a state
        // is put on the work list when its entry is made.
        std::map<SearchState, std::vector<SearchState>> edges;
        // Points into closures below. A std::map does not move its entries, so the pointers hold
        // while it grows; a hash map with open storage would not do.
        std::map<SearchState, const Reach*> reaches;
        // The rooms reached follow from the doors and the paid rooms alone, not from bombs or parts.
        std::map<std::pair<uint32_t, uint32_t>, std::pair<Reach, RoomSet>> closures;
        std::vector<SearchState> todo = {SearchState{}};
        // The first state is entered by hand, or a step that leads to it would queue it a second
        // time.
        edges[SearchState{}];
        std::set<std::string> reported;
        // The same text is reported once. A text with another state described in it counts as a
        // different one.
        auto report = [&](int room, const std::string& message) {
            if (reported.insert(message).second) Report(room, message);
        };
        while (!todo.empty()) {
            SearchState s = todo.back();
            todo.pop_back();
            // Closure and WayBack are the costly part. States that differ in bombs or parts alone
            // share one result, and fresh is true for the first of them.
            auto [it, fresh] = closures.try_emplace({s.opened, s.paid});
            if (fresh) {
                it->second.first = Closure(s);
                it->second.second = WayBack(it->second.first);
            }
            const Reach& r = it->second.first;
            reaches[s] = &r;
            std::vector<SearchState> next = Moves(s, r);
            for (const SearchState& n : next) {
                if (edges.emplace(n, std::vector<SearchState>{}).second) todo.push_back(n);
            }
            // Done after the loop that reads next, because the move empties it.
            edges[s] = std::move(next);

            for (size_t i = 0; i < _specialDoors.size(); ++i) {
                int a = 0, b = 0;
                if (_specialDoors[i].status != DoorStatus::BombLocked || (r.opened & (1u << i)) ||
                    !AtDoor(r, static_cast<int>(i), a, b))
                    continue;
                // With a bomb in hand the door can be opened from this state, so the checks on the
                // shop and the price are skipped.
                if (s.bombs > 0) continue;
                if (!r.bombShop) {
                    report(In(r.reached, a) ? a : b, "the bomb door " + DoorList({static_cast<int>(i)}) +
                                                         " is reached before any bomb shop, " + Describe(s));
                } else if (r.parts - s.spent < _prices.bombs) {
                    // Example: with 40 parts left and a price of 50 the player stands before the
                    // door with no way to buy. Reported on the side that is reached, or on the
                    // first room if both are.
                    report(In(r.reached, a) ? a : b,
                           "the bomb door " + DoorList({static_cast<int>(i)}) + " is reached without bombs and with " +
                               std::to_string(r.parts - s.spent) + " parts left, fewer than the bombs' price of " +
                               std::to_string(_prices.bombs) + ", " + Describe(s));
                }
            }
            const RoomSet& back = it->second.second;
            for (const auto& [n, room] : _rooms) {
                // The final room needs no way back once it is solved, since the game is won there.
                if (In(r.reached, n) && !In(back, n) && !(n == finalRoom && In(r.solved, n))) {
                    report(n, "is a one-way passage: once in it the player cannot walk back to room 88, " + Describe(s));
                }
            }
        }
        _statesChecked = static_cast<int>(edges.size());

        // The states from which the final room, solved, can still be reached: backwards from those that hold it.
        std::map<SearchState, std::vector<SearchState>> into;
        for (const auto& [s, next] : edges)
            for (const SearchState& n : next) into[n].push_back(s);
        std::set<SearchState> winning;
        std::vector<SearchState> work;
        // The start of the backward walk: states in which the final room is both reached and
        // solved.
        for (const auto& [s, r] : reaches) {
            if (In(r->reached, finalRoom) && In(r->solved, finalRoom)) {
                winning.insert(s);
                work.push_back(s);
            }
        }
        while (!work.empty()) {
            SearchState s = work.back();
            work.pop_back();
            for (const SearchState& p : into[s]) {
                // insert tells whether the state is new. A state enters the work list once, so
                // circles in the graph do no harm.
                if (winning.insert(p).second) work.push_back(p);
            }
        }
        // A state outside winning has no series of steps to the end. One example is enough for the
        // report, so the loop stops at the first in the order of SearchState.
        for (const auto& [s, r] : reaches) {
            if (winning.count(s)) continue;
            report(finalRoom, "a softlock: " + Describe(s) + ", room " + std::to_string(finalRoom) +
                                  " can no longer be reached (" + std::to_string(r->reached.count()) + " rooms reached, " +
                                  std::to_string(r->parts - s.spent) + " parts left)");
            break;
        }
    }

    const WorldValidator::LevelTextSource& _levels;
    const WorldValidator::TemplateCheck& _hasTemplate;
    WorldValidator::Prices _prices;
    std::vector<DoorData> _specialDoors;
    std::map<int, Room> _rooms;
    std::map<int, std::vector<Passage>> _passages;
    std::vector<Ordered> _problems;
    int _bombCapacity = 10;      // without the backpack, which the route need not craft
    std::vector<int> _paidRooms;  // rooms whose puzzle is a paid attempt (the shooting range)
    int _statesChecked = 0;
};

}  // namespace

std::vector<int> WorldValidator::RoomNumbers() {
    // The numbers that need a level file: the grid's own numbers without the markers, which stand
    // for second places, and then the rooms above the grid. Sorted, so the files are read in
    // ascending order.
    std::vector<int> numbers;
    const WorldGrid grid = GameData::GetWorldGrid();
    for (const auto& column : grid) {
        for (int n : column) {
            if (n < GameData::FirstMarker) numbers.push_back(n);
        }
    }
    for (int n = WorldRooms::FirstRoomAboveGrid; n <= WorldRooms::LastRoomAboveGrid; ++n) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string WorldValidator::FileName(int roomNumber) { return "Levels/" + std::to_string(roomNumber) + ".json"; }

WorldValidator::Result WorldValidator::Check(const LevelTextSource& levels, const TemplateCheck& hasTemplate,
                                             const Prices& prices) {
    // Check keeps the callbacks alive as its parameters for as long as the Checker uses them. A
    // new Checker is made for each call because its state is not cleared.
    Checker checker(levels, hasTemplate, prices);
    Result result;
    result.problems = checker.Run();
    // Read after Run, which counts the states. It stays 0 when the softlock search could not
    // start.
    result.statesChecked = checker.StatesChecked();
    return result;
}

std::vector<WorldProblem> WorldValidator::Validate(const LevelTextSource& levels, const TemplateCheck& hasTemplate,
                                                   const Prices& prices) {
    return Check(levels, hasTemplate, prices).problems;
}

std::vector<WorldProblem> WorldValidator::Validate(const LevelTextSource& levels, const TemplateCheck& hasTemplate) {
    return Validate(levels, hasTemplate, Prices{});
}

// Reads the prices from the template files, so the search uses what the game charges. The first
// UsableObjectController with a whole number as its Price decides.
WorldValidator::Prices WorldValidator::PricesOf(const LevelObjects& catalogue) {
    auto price = [&](LevelObjectType type) {
        const TemplateRef* ref = catalogue.GetPrefab(type);
        if (!ref) return 0;
        std::optional<std::string> text = Resources::ReadFile(Resources::AssetPath(ref->path() + ".json"));
        // A file that could not be read gives a null value. It is no object, so it falls through
        // to the logged error like a template without a price.
        Json json = text ? Json::parse(*text, nullptr, false) : Json();
        if (json.is_object() && json.contains("components") && json["components"].is_array()) {
            for (const Json& c : json["components"]) {
                if (c.is_object() && c.value("type", "") == "UsableObjectController" && c.contains("Price") &&
                    c["Price"].is_number_integer())
                    return c["Price"].get<int>();
            }
        }
        // The price becomes 0 after the message, which lets the search buy at no cost; read its
        // results together with this log line.
        Debug::LogError("WorldValidator: no price on the template " + ref->path() + " of " + Name(type));
        return 0;
    };
    // The brace list fills Prices by position: bombs first, then the shooting range.
    return {price(LevelObjectType::BombShop), price(LevelObjectType::ShootingRangeTerminal)};
}

std::vector<WorldProblem> WorldValidator::ValidateRoom(std::string_view text, const TemplateCheck& hasTemplate,
                                                       std::string_view fileName, int roomNumber) {
    std::string copy(text);
    // Answers for the one room and gives nothing for other numbers. RunRoom asks for this number
    // alone, so no missing files are reported.
    auto levels = [&](int n) -> std::optional<std::string> {
        if (n == roomNumber) return copy;
        return std::nullopt;
    };
    // The lambda is converted to a temporary LevelTextSource, and the Checker keeps a reference to
    // it. Building and running in one expression keeps the temporary alive; a Checker stored in a
    // variable would be left with a dangling reference.
    std::vector<WorldProblem> problems = Checker(levels, hasTemplate).RunRoom(roomNumber);
    // Report names a room's file after its number. The caller's own name for the text takes its
    // place here.
    for (WorldProblem& p : problems) p.file = std::string(fileName);
    return problems;
}

WorldValidator::Result WorldValidator::CheckResources() {
    std::shared_ptr<LevelObjects> catalogue = LevelObjects::Load();
    // Without the catalogue each type would seem to lack a template, so one problem is returned
    // instead of a long list, with 0 states checked.
    if (!catalogue) {
        return {{{"assets/" + std::string(LevelObjects::DefaultPath) + ".json",
                  "the object catalogue cannot be read, so no cell type can be checked"}},
                0};
    }
    auto levels = [](int n) { return Resources::LoadText("Levels/" + std::to_string(n)); };
    // The lambda borrows the catalogue, which the shared pointer above keeps alive until Check has
    // returned.
    auto hasTemplate = [&](LevelObjectType t) { return catalogue->GetPrefab(t) != nullptr; };
    return Check(levels, hasTemplate, PricesOf(*catalogue));
}

std::vector<WorldProblem> WorldValidator::ValidateResources() { return CheckResources().problems; }
