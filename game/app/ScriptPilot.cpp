/*
 * Lets a script play the game through the controls a player has, by holding joysticks and tapping
 * buttons. The block at the end registers the command words; each parser checks its line and hands
 * back a maker that builds the action. An action is ticked until it reports Done or Failed. Most
 * actions go through PilotAction, which checks the scene and the player before each Step, and most
 * Steps read a new RoomMap so that they act on the room as it is now. Walker turns a path over
 * that map into joystick directions.
 */
#include "game/app/ScriptPilot.h"

#include "engine/app/InputScript.h"
#include "engine/app/SceneLoader.h"
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "game/combat/AttackAbility.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/items/Drop.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/DoorUser.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/rooms/RoomController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <queue>

namespace pilot {

// [the room as a grid] -------------------------------------------------------------------------------

namespace {

// How high a solid may stand before the player cannot step onto it (the raised floor tiles and a
// lift's platform stay below, a low block stands above).
constexpr float kStepHeight = 0.3f;
// Below this the ray met the floor of a pit, not a floor to walk on.
constexpr float kFloorDepth = -0.3f;

// The grid's y is the world's z, so up means growing z and growing rows. An unknown side gives a
// zero vector, which pushes nowhere.
Vector2 SideVector(Direction side) {
    switch (side) {
        case Direction::Up: return {0, 1};
        case Direction::Down: return {0, -1};
        case Direction::Right: return {1, 0};
        case Direction::Left: return {-1, 0};
        default: return {0, 0};
    }
}

// These are the same words that SideWord reads, so a message names a side the way a script would
// write it.
std::string SideName(Direction side) {
    switch (side) {
        case Direction::Up: return "up";
        case Direction::Down: return "down";
        case Direction::Right: return "right";
        case Direction::Left: return "left";
        default: return "?";
    }
}

std::string CellText(Vector2Int cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

}  // namespace

// Takes a snapshot of the room. It is empty outside the game scene and until the level builder has
// finished its second pass, and most actions take that as a reason to wait rather than fail. The
// snapshot does not follow later changes, so it should not be kept from one step to the next.
std::optional<RoomMap> RoomMap::Read() {
    if (SceneManager::GetActiveScene()->name() != DoorUser::GameScene) return std::nullopt;
    LevelBuilderGame* builder = FindObjectOfType<LevelBuilderGame>();
    if (!builder || !builder->Level() || !builder->SecondPassDone()) return std::nullopt;
    const LevelData& level = *builder->Level();
    RoomMap map;
    map.room = GameData::GetCurrentRoomNumber();
    map.width = level.width;
    map.height = level.Height();
    map.origin = LevelBuilderBase::StartPositionOf(level);
    // A ring of one extra cell on each side holds the doorways. A room of 10 by 6 gets 12 * 8 = 96
    // cells, and room cell (0, 0) sits at index 1 * 12 + 1 = 13. All cells start blocked, so the
    // ring stays shut except where an open door frees a cell below.
    const int ringWidth = map.width + 2;
    map._cells.assign(static_cast<size_t>(ringWidth * (map.height + 2)), Cell::Blocked);
    // The types have no ring, so their index is y * width + x. Mixing up the two layouts would
    // read the wrong cell.
    map._types.assign(static_cast<size_t>(map.width * map.height), LevelObjectType::None);
    for (int x = 0; x < map.width; ++x)
        for (int y = 0; y < map.height; ++y) {
            LevelObjectType type = level.CellAt(x, y).type;
            map._types[static_cast<size_t>(y * map.width + x)] = type;
            const ObjectTypeInfo& info = ObjectTypeInfoOf(type);
            // The table says what stands there; the room as it is now says whether it still does (a box
            // broken, a column lowered, a hatch not yet risen, a ball rolled onto the cell, a bridge raised).
            std::optional<float> top = SolidTopAt(map.Centre({x, y}));
            // An ordinary cell with its top at 0 is free, at 0.5 blocked, and at -1 or with no
            // solid at all a hole. A cell whose type has the Hole flag stays a hole even with its
            // top at 0, and turns to blocked only above the step height. Stairs stay free however
            // high they stand.
            Cell cell = Cell::Free;
            if (info.Has(ObjectFlag::Hole) || !top || *top < kFloorDepth)
                cell = top && *top > kStepHeight ? Cell::Blocked : Cell::Hole;
            else if (*top > kStepHeight && type != LevelObjectType::Stairs)
                cell = Cell::Blocked;
            map._cells[static_cast<size_t>((y + 1) * ringWidth + x + 1)] = cell;
        }
    for (DoorController* controller : FindObjectsOfType<DoorController>()) {
        Vector3 at = controller->transform()->position();
        // A door stands beyond one edge of the room, and that edge gives its side. In a room 10
        // wide, x = 11 means the right side and is pulled back to ring column 10. Rows are tested
        // before columns, so a spot beyond two edges counts as up or down. An object within the
        // room's own cells is passed over.
        Vector2Int cell = map.CellOf({at.x, at.z});
        Door door;
        if (cell.y >= map.height) door.side = Direction::Up;
        else if (cell.y < 0) door.side = Direction::Down;
        else if (cell.x >= map.width) door.side = Direction::Right;
        else if (cell.x < 0) door.side = Direction::Left;
        else continue;
        // The door's object may stand a little into the wall: its doorway is the ring cell in front.
        door.cell = {std::clamp(cell.x, -1, map.width), std::clamp(cell.y, -1, map.height)};
        door.open = !controller->IsLocked();
        door.controller = controller;
        // A locked door leaves its ring cell blocked, so no path leads into it. It is still
        // listed, which lets ExitAction tell a closed door from a missing one.
        if (door.open) map._cells[static_cast<size_t>((door.cell.y + 1) * ringWidth + door.cell.x + 1)] = Cell::Free;
        map.doors.push_back(door);
    }
    return map;
}

// Takes room cells and ring cells, from -1 up to and including width and height. Everything
// farther out reads as blocked, so callers need no bounds check of their own.
RoomMap::Cell RoomMap::At(Vector2Int cell) const {
    if (cell.x < -1 || cell.x > width || cell.y < -1 || cell.y > height) return Cell::Blocked;
    return _cells[static_cast<size_t>((cell.y + 1) * (width + 2) + cell.x + 1)];
}

bool RoomMap::Walkable(Vector2Int cell) const { return At(cell) == Cell::Free; }
bool RoomMap::IsHole(Vector2Int cell) const { return At(cell) == Cell::Hole; }

// This is what the level table put there, not what stands there now: a broken box still gives its
// old type. Outside the room, ring included, the answer is None.
LevelObjectType RoomMap::TypeAt(Vector2Int cell) const {
    return Inside(cell) ? _types[static_cast<size_t>(cell.y * width + cell.x)] : LevelObjectType::None;
}

// Cell centres lie on whole units from the origin, so an offset of 2.4 is cell 2 and 2.6 is cell
// 3. Rounding also works below zero, where a cast would cut towards 0: -0.7 gives ring cell -1.
Vector2Int RoomMap::CellOf(Vector2 world) const {
    return {static_cast<int>(std::lround(world.x - origin.x)), static_cast<int>(std::lround(world.y - origin.y))};
}

Vector2 RoomMap::Centre(Vector2Int cell) const { return {origin.x + static_cast<float>(cell.x), origin.y + static_cast<float>(cell.y)}; }

const RoomMap::Door* RoomMap::DoorOn(Direction side) const {
    for (const Door& door : doors)
        if (door.side == side) return &door;
    return nullptr;
}

// An A* search over the room and its ring. The result holds both ends, so from == to gives one
// cell; an empty result means there is no way. The start need not be walkable, so a player whose
// position rounds to a blocked cell can still walk out of it.
std::vector<Vector2Int> RoomMap::Path(Vector2Int from, Vector2Int to) const {
    const int w = width + 2, h = height + 2;
    auto index = [&](Vector2Int c) { return (c.y + 1) * w + c.x + 1; };
    auto valid = [&](Vector2Int c) { return c.x >= -1 && c.x <= width && c.y >= -1 && c.y <= height; };
    if (!valid(from) || !valid(to) || (!Walkable(to) && to != from)) return {};
    std::vector<float> cost(static_cast<size_t>(w * h), 1e9f);
    std::vector<int> cameFrom(static_cast<size_t>(w * h), -1);
    using Entry = std::pair<float, int>;  // estimated total, cell index; ties by index keep it repeatable
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // The cost with nothing in the way: for an offset of 3 and 1 it is 3 + 0.414 = 3.414, one
    // diagonal and two straight steps. It does not overrate the rest of the way, so the search may
    // stop as soon as the goal is taken from the queue.
    auto estimate = [&](Vector2Int c) {
        float dx = static_cast<float>(std::abs(c.x - to.x)), dy = static_cast<float>(std::abs(c.y - to.y));
        return std::max(dx, dy) + 0.41421356f * std::min(dx, dy);
    };
    cost[static_cast<size_t>(index(from))] = 0;
    open.push({estimate(from), index(from)});
    static constexpr std::array<Vector2Int, 8> kSteps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    while (!open.empty()) {
        auto [guess, i] = open.top();
        open.pop();
        // Undoes index(): with w = 12, entry 13 is cell (0, 0).
        Vector2Int c{i % w - 1, i / w - 1};
        if (c == to) break;
        float here = cost[static_cast<size_t>(i)];
        if (guess > here + estimate(c) + 1e-4f) continue;  // an older, longer entry
        for (Vector2Int step : kSteps) {
            Vector2Int n = c + step;
            if (!valid(n) || !Walkable(n)) continue;
            bool diagonal = step.x != 0 && step.y != 0;
            // A diagonal needs both cells beside it free, or the route would cut across the corner
            // of a solid or a hole.
            if (diagonal && (!Walkable({c.x + step.x, c.y}) || !Walkable({c.x, c.y + step.y}))) continue;
            float next = here + (diagonal ? 1.41421356f : 1.0f);
            size_t ni = static_cast<size_t>(index(n));
            // The margin keeps rounding from reopening a cell for a route of equal length. The
            // queue cannot change an entry in place, so a better route is pushed as a second one
            // and the older entry is dropped when it comes up.
            if (next + 1e-4f < cost[ni]) {
                cost[ni] = next;
                cameFrom[ni] = i;
                open.push({next + estimate(n), index(n)});
            }
        }
    }
    // Both the start and cells the search did not reach keep -1 here, so the start has to be told
    // apart. The walk back below ends at the start's -1 and gives the cells in reverse.
    if (cameFrom[static_cast<size_t>(index(to))] < 0 && to != from) return {};
    std::vector<Vector2Int> path;
    for (int i = index(to); i >= 0; i = cameFrom[static_cast<size_t>(i)]) path.push_back({i % w - 1, i / w - 1});
    std::reverse(path.begin(), path.end());
    return path;
}

bool RoomMap::ClearLine(Vector2 a, Vector2 b, float radius) const {
    float length = glm::length(b - a);
    int steps = std::max(1, static_cast<int>(std::ceil(length / 0.1f)));
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        for (Vector2 corner : {Vector2{-radius, -radius}, Vector2{radius, -radius}, Vector2{-radius, radius}, Vector2{radius, radius}})
            if (!Walkable(CellOf(p + corner))) return false;
    }
    return true;
}

// A line to shoot along: only blocked cells stop it, and holes do not. The first and last 0.55, a
// little over half a cell, are left out so that what stands at the ends does not count. Ends 3
// apart are sampled from 0.55 to about 2.45, and ends up to 1.1 apart count as open without a
// look.
bool RoomMap::OpenLine(Vector2 a, Vector2 b) const {
    constexpr float kEnds = 0.55f;
    float length = glm::length(b - a);
    if (length <= 2 * kEnds) return true;
    Vector2 along = (b - a) / length;
    for (float t = kEnds; t <= length - kEnds; t += 0.1f)
        if (At(CellOf(a + along * t)) == Cell::Blocked) return false;
    return true;
}

// [what the player sees] ------------------------------------------------------------------------------

namespace {

constexpr const char* kMoveStick = "MoveJoystick";
constexpr const char* kShootStick = "ShootJoystick";
constexpr const char* kBombStick = "BombJoystick";
constexpr float kBodyRadius = 0.3f;  // a little more than the player's capsule
// Just short of full length, so rounding never makes a direction longer than the joystick's range.
constexpr float kFullStick = 0.99f;

GameObject* ThePlayer() { return GameObject::FindWithTag("Player"); }

// Drops the height: the world's x and z become the x and y that RoomMap works with.
Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

// Too short a vector has no usable direction and gives zero, which callers must expect, instead of
// a division by almost nothing.
Vector2 Direction2(Vector2 v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector2{0, 0};
}

// A load counts both while the loader is at work and while a scene change is only queued, so no
// action steers in a room that is about to go.
bool LoadRunning() {
    SceneLoader* loader = SceneLoader::Existing();
    return (loader && loader->isLoading()) || SceneManager::IsLoadPending();
}

// A missing player or one without a health component counts as not dead, because there may be no
// player while a room is being built.
bool PlayerDead(GameObject* player) {
    DamageableObject* health = player ? player->GetComponent<DamageableObject>() : nullptr;
    return health && health->IsDead();
}

// The dead are left out even while their objects remain in the scene, so a fight can end before
// they are removed.
std::vector<GameObject*> LivingEnemies() {
    std::vector<GameObject*> living;
    for (GameObject* enemy : RoomController::FindEnemies()) {
        DamageableObject* health = enemy->GetComponent<DamageableObject>();
        if (enemy->activeInHierarchy() && health && !health->IsDead()) living.push_back(enemy);
    }
    return living;
}

// Steers the MoveJoystick along the room's shortest path to a point, notices when it makes no headway
// and wiggles out.
class Walker {
public:
    enum class Result { Moving, Arrived, NoPath };

    // Plans the route anew on each call, so a door that opens or a box that breaks is taken in at
    // once; only the progress and the sidestep are remembered. The target may lie off the centre
    // of targetCell, the cell where the path ends. On Arrived and NoPath the stick is left as it
    // was, so a caller that wants it released must do that itself.
    Result Step(ScriptControls& controls, const RoomMap& map, Vector2 position, Vector2 target, Vector2Int targetCell, float within) {
        double now = controls.Now();
        if (glm::length(target - position) <= within) return Result::Arrived;
        std::vector<Vector2Int> path = map.Path(map.CellOf(position), targetCell);
        if (path.empty()) return Result::NoPath;
        // The farthest of the next few waypoints that can be walked to in a straight line.
        auto point = [&](size_t i) { return i + 1 == path.size() ? target : map.Centre(path[i]); };
        // path[0] is the player's own cell, so the next one is the first to aim at. When the
        // player is already in the target's cell the path has one entry, and index 0 then means
        // the target point itself.
        size_t aim = std::min<size_t>(1, path.size() - 1);
        // Looks up to eight waypoints ahead, farthest first, which cuts the corners of the grid
        // path. If none can be reached in a straight line, the aim stays on the next cell.
        for (size_t i = std::min<size_t>(path.size() - 1, 8); i >= 1; --i)
            if (map.ClearLine(position, point(i), kBodyRadius)) {
                aim = i;
                break;
            }
        // The way still to go is measured along the route, not straight to the target, so a detour
        // round an obstacle counts as progress.
        float remaining = glm::length(point(aim) - position);
        for (size_t i = aim; i + 1 < path.size(); ++i) remaining += glm::length(point(i + 1) - point(i));
        // Only a gain of more than 0.05 over the best so far resets the clock. From a best of
        // 4.00, reaching 3.97 does not count and 3.94 does, so trembling against a wall is not
        // taken for walking.
        if (!_started || remaining < _best - 0.05f) {
            _started = true;
            _best = remaining;
            _lastProgress = now;
        }
        Vector2 direction = Direction2(point(aim) - position);
        // Standing exactly on the waypoint leaves no direction to it, so the target gives one.
        if (direction == Vector2{0, 0}) direction = Direction2(target - position);
        if (now - _lastProgress > kStuckSeconds) {
            // Pushed against something for a second: a sidestep, one way then the other, then on again.
            _wiggleUntil = now + kWiggleSeconds;
            // This is the walking direction turned a quarter to one side, and the sign flips so
            // that the next try goes the other way. Clock and best length start over, which gives
            // the walk a full second before another sidestep.
            _wiggleDirection = Vector2{-direction.y, direction.x} * _wiggleSide;
            _wiggleSide = -_wiggleSide;
            _lastProgress = now;
            _best = remaining;
        }
        // While the sidestep lasts it replaces the path's direction, but the progress above is
        // still measured.
        if (now < _wiggleUntil) direction = _wiggleDirection;
        controls.HoldJoystick(kMoveStick, direction * kFullStick);
        return Result::Moving;
    }

private:
    static constexpr double kStuckSeconds = 1.0;
    static constexpr double kWiggleSeconds = 0.35;
    bool _started = false;
    float _best = 0;
    double _lastProgress = 0;
    double _wiggleUntil = -1;
    Vector2 _wiggleDirection{0, 0};
    float _wiggleSide = 1;
};

// [the commands] --------------------------------------------------------------------------------------

// What every pilot command shares: its time limit, and the checks that the game is being played.
class PilotAction : public ScriptAction {
public:
    explicit PilotAction(double timeout) : _timeout(timeout) {}

    // Final, so no command can skip these checks. A wrong scene or a dead player ends the command
    // with a failure at once, whatever it was doing; only then does its own Step run.
    ScriptStep Tick(ScriptControls& controls) final {
        // The clock starts at the first tick rather than when the action is built, so time spent
        // before its turn does not count.
        if (!_start) _start = controls.Now();
        _elapsed = controls.Now() - *_start;
        if (SceneManager::GetActiveScene()->name() != DoorUser::GameScene)
            return ScriptStep::Failed("the game is not being played (the scene is " + SceneManager::GetActiveScene()->name() + ")");
        GameObject* player = ThePlayer();
        if (PlayerDead(player)) return ScriptStep::Failed("the player died in room " + std::to_string(GameData::GetCurrentRoomNumber()));
        return Step(controls, player);
    }

protected:
    // `player` may be empty while a room is being built.
    virtual ScriptStep Step(ScriptControls& controls, GameObject* player) = 0;
    // Nothing here enforces the limit. Each Step asks when it suits it and decides what running
    // out means, which may be a failure or, for an optional use, success.
    bool TimedOut() const { return _elapsed >= _timeout; }
    // std::to_string writes six decimals, so 15 comes as "15.000000", is cut to "15." and ends as
    // "15 s", while 2.5 ends as "2.5 s".
    std::string Seconds() const {
        std::string text = std::to_string(_timeout);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text + " s";
    }

    double _timeout;
    double _elapsed = 0;

private:
    std::optional<double> _start;
};

// Walks to a point given in cells. A hopeless target fails at the first look, while a way that is
// only closed for now is waited for until the limit.
class GotoAction : public PilotAction {
public:
    // The point may lie between cells: 2.5 and 3 make cell (3, 3) the end of the path, but the
    // walk is measured to the point itself.
    GotoAction(Vector2 point, float within, double timeout)
        : PilotAction(timeout),
          _point(point),
          _cell{static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))},
          _within(within) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player || LoadRunning()) return Wait(controls, "the room was not ready");
        const std::string where = "cell " + CellText(_cell) + " of room " + std::to_string(map->room);
        // The target is judged once, on the first step with a room to read. Later changes to the
        // cell no longer fail the command here; they show up as a missing path.
        if (!_checked) {
            _checked = true;
            // A ring cell outside the room is accepted when it is walkable, which is the case in
            // an open doorway.
            if (!map->Inside(_cell) && !map->Walkable(_cell))
                return ScriptStep::Failed(where + " is outside the room (" + std::to_string(map->width) + " × " + std::to_string(map->height) + ")");
            if (map->Inside(_cell) && !map->Walkable(_cell)) {
                const ObjectTypeInfo& info = ObjectTypeInfoOf(map->TypeAt(_cell));
                return ScriptStep::Failed(where + " cannot be walked on (" + (map->IsHole(_cell) ? std::string("a hole") : std::string(info.name)) + ")");
            }
        }
        // The origin is the centre of cell (0, 0), so a point in cells only needs adding to it.
        Vector2 target = map->origin + _point;
        switch (_walker.Step(controls, *map, Flat(player->transform()->position()), target, _cell, _within)) {
            case Walker::Result::Arrived: return ScriptStep::Done();
            case Walker::Result::Moving: _why = "stuck on the way"; break;
            case Walker::Result::NoPath:
                // No way now may become one later, so the player stands still and the search is
                // repeated on the next step.
                controls.ReleaseJoystick(kMoveStick);
                _why = "no way leads there";
                break;
        }
        // The reason is the one from the latest step, so the message says whether the player was
        // blocked or had no route at the end.
        return TimedOut() ? ScriptStep::Failed("could not reach " + where + " in " + Seconds() + ": " + _why) : ScriptStep::Running();
    }

private:
    // Waiting for the room also uses up the limit, so a room that never gets ready still ends the
    // command.
    ScriptStep Wait(ScriptControls& controls, const char* why) {
        controls.ReleaseJoystick(kMoveStick);
        return TimedOut() ? ScriptStep::Failed(std::string("could not reach cell ") + CellText(_cell) + " in " + Seconds() + ": " + why)
                          : ScriptStep::Running();
    }

    Vector2 _point;  // in cells: a whole number is a cell's centre
    Vector2Int _cell;
    float _within;
    bool _checked = false;
    std::string _why;
    Walker _walker;
};

// Leaves the room in three phases. Approach walks to the door and through it until the room number
// changes, Loading waits for the new room and its player, and Entering pushes on until the player
// is clear of the door. Leaving upwards means coming in at the bottom, so the same direction
// serves throughout.
class ExitAction : public PilotAction {
public:
    ExitAction(Direction side, double timeout) : PilotAction(timeout), _side(side) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        if (_phase == Phase::Approach) return Approach(controls, player);
        if (_phase == Phase::Loading) {
            // The old room fades out and the new one is built; the thumb is lifted meanwhile, as the
            // joystick it pressed goes with the old room's screen.
            controls.ReleaseJoystick(kMoveStick);
            std::optional<RoomMap> map = RoomMap::Read();
            // The old room can still be readable for a while after the number has changed. Only
            // when the old player's reference is empty and another player is there does the new
            // room count as open.
            if (!LoadRunning() && map && player && player != _oldPlayer.get() && !_oldPlayer) {
                _phase = Phase::Entering;
                _enteredAt = _elapsed;
            } else if (_elapsed > _timeout + kLoadSeconds) {
                return ScriptStep::Failed("room " + std::to_string(_fromRoom) + " was left, but the next room did not open");
            }
            return ScriptStep::Running();
        }
        // Entering: on through the doorway until a cell clear of it.
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player) return ScriptStep::Running();
        // Clear of the door means at least the second row or column from the side of entry. Going
        // up, row 1 is enough; going down into a room 6 high, row 4 is.
        Vector2Int cell = map->CellOf(Flat(player->transform()->position()));
        bool clear = (_side == Direction::Up && cell.y >= 1) || (_side == Direction::Down && cell.y <= map->height - 2) ||
                     (_side == Direction::Right && cell.x >= 1) || (_side == Direction::Left && cell.x <= map->width - 2);
        // The room change has already worked by now, so a player held up inside the doorway for
        // 1.5 s still counts as success.
        if (clear || _elapsed - _enteredAt > kEnterSeconds) return ScriptStep::Done();
        controls.HoldJoystick(kMoveStick, SideVector(_side) * kFullStick);
        return ScriptStep::Running();
    }

private:
    enum class Phase { Approach, Loading, Entering };
    // Added to the command's own limit: with a timeout of 15, a next room still missing more than
    // 20 s after the start is a failure.
    static constexpr double kLoadSeconds = 5.0;
    static constexpr double kEnterSeconds = 1.5;

    ScriptStep Approach(ScriptControls& controls, GameObject* player) {
        // 0 stands for not noted yet. The old player is noted at the same moment, for the Loading
        // phase to compare with.
        if (_fromRoom == 0) {
            _fromRoom = GameData::GetCurrentRoomNumber();
            _oldPlayer = player;
        }
        // The room number is the sign that the player has gone through. It is tested before the
        // map is read, because the map may be empty during the change and this phase would then
        // only wait.
        if (GameData::GetCurrentRoomNumber() != _fromRoom) {
            controls.ReleaseJoystick(kMoveStick);
            _phase = Phase::Loading;
            return ScriptStep::Running();
        }
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player || LoadRunning()) return ScriptStep::Running();
        const RoomMap::Door* door = map->DoorOn(_side);
        const std::string which = "the " + SideName(_side) + " door of room " + std::to_string(map->room);
        if (!door) return ScriptStep::Failed("room " + std::to_string(map->room) + " has no door on the " + SideName(_side) + " side");
        // A closed door is waited for, since it may open before the limit. A side without a door
        // fails above at once.
        if (!door->open) {
            controls.ReleaseJoystick(kMoveStick);
            return TimedOut() ? ScriptStep::Failed(which + " stayed closed for " + Seconds()) : ScriptStep::Running();
        }
        Vector2 position = Flat(player->transform()->position());
        Vector2 doorway = map->Centre(door->cell);
        // In the doorway (or nearly): straight on through it.
        float across = glm::dot(doorway - position, SideVector(_side));
        // Splits the way to the doorway into the part straight out through the door and the part
        // sideways along the wall. For the upper door and an offset of (0.2, 1.0) these are 1.0
        // and 0.2, close enough to head straight out.
        float along = glm::length((doorway - position) - SideVector(_side) * across);
        if (across < 1.2f && along < 0.3f) {
            // The outward push has a fixed length, so it goes on past the doorway's centre, and
            // the sideways rest added to it brings the player to the middle of the opening.
            controls.HoldJoystick(kMoveStick, Direction2(SideVector(_side) * 1.0f + (doorway - position - SideVector(_side) * across)) * kFullStick);
        } else if (_walker.Step(controls, *map, position, doorway, door->cell, 0.2f) == Walker::Result::NoPath) {
            controls.ReleaseJoystick(kMoveStick);
            if (TimedOut()) return ScriptStep::Failed("could not reach " + which + " in " + Seconds() + ": no way leads there");
            return ScriptStep::Running();
        }
        return TimedOut() ? ScriptStep::Failed("could not go through " + which + " in " + Seconds()) : ScriptStep::Running();
    }

    Direction _side;
    Phase _phase = Phase::Approach;
    int _fromRoom = 0;
    Ref<GameObject> _oldPlayer;
    double _enteredAt = 0;
    Walker _walker;
};

// The fight: a steady player rounds the nearest enemy at about four units, turning back now and then,
// keeps away from the others that come near, stops every half second to fire the pistol at the
// nearest enemy in its line, and backs off when one comes close; with no enemy in the line for a
// second it walks round what stands between. With the enemy in the sword's reach, or with no pistol at
// all, it faces the enemy and swings, then steps back.
class FightAction : public PilotAction {
public:
    explicit FightAction(double timeout) : PilotAction(timeout) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player || LoadRunning()) return ScriptStep::Running();
        std::vector<GameObject*> enemies = LivingEnemies();
        if (enemies.empty()) return ScriptStep::Done();
        // Tested after the count of enemies, so a fight won just as the time runs out still counts
        // as won.
        if (TimedOut())
            return ScriptStep::Failed(std::to_string(enemies.size()) + (enemies.size() == 1 ? " enemy was" : " enemies were") +
                                      " still alive in room " + std::to_string(map->room) + " after " + Seconds());
        ++_frame;
        // _side is +1 or -1 and says which way round the player circles. The counter starts at -1,
        // so the first step is frame 0 and flips it straight away, to -1.
        if (_frame % kTurnFrames == 0) _side = -_side;

        Vector2 position = Flat(player->transform()->position());
        GameObject* target = nullptr;
        float distance = 1e9f;
        for (GameObject* enemy : enemies) {
            float d = glm::length(Flat(enemy->transform()->position()) - position);
            if (d < distance) {
                distance = d;
                target = enemy;
            }
        }
        // The tiny offset gives a direction even when both stand on the same spot: (0.0001, 0) is
        // still long enough for Direction2 and becomes (1, 0).
        Vector2 toTarget = Direction2(Flat(target->transform()->position()) - position + Vector2{1e-4f, 0});
        // In a flight (or high on anything) an enemy is out of the pistol's line: keep rounding it.
        bool shootable = target->transform()->position().y < kShootableHeight;
        // The pistol is fired at the nearest enemy it can hit: low enough, and nothing standing between.
        GameObject* shotTarget = nullptr;
        float shotDistance = 1e9f;
        for (GameObject* enemy : enemies) {
            Vector2 at = Flat(enemy->transform()->position());
            float d = glm::length(at - position);
            // The enemy to shoot need not be the nearest one: `target` steers the movement, while
            // this one passes the height and line tests as well.
            if (d < shotDistance && enemy->transform()->position().y < kShootableHeight && map->OpenLine(position, at)) {
                shotDistance = d;
                shotTarget = enemy;
            }
        }

        // A weapon counts only when its control can be found on screen too; without the stick or
        // button the fight goes on as if the weapon were missing.
        auto* controller = player->GetComponent<PlayerController>();
        AttackAbility* pistol = controller ? controller->CurrentPistolWeapon() : nullptr;
        AttackAbility* sword = controller ? controller->CurrentMeleeWeapon() : nullptr;
        const bool hasPistol = pistol && controls.Find(kShootStick);
        const bool hasSword = sword && controls.Find("MeleeButton");
        const float reach = sword ? sword->GetRange() : 0;

        // A shot under way: down on the stick, out towards the enemy, up (the shot leaves on release).
        if (_shotFrame > 0) {
            // The aim follows the enemy while the stick is down. If its object has gone, the last
            // aim stays, and the stick is still released two steps after it was pressed.
            if (GameObject* aimed = _shotTarget.get())
                _shotAim = Direction2(Flat(aimed->transform()->position()) - position + Vector2{1e-4f, 0});
            if (_shotFrame == 1) controls.HoldJoystick(kShootStick, _shotAim * kFullStick);
            if (_shotFrame == 2) {
                controls.ReleaseJoystick(kShootStick);
                _shotFrame = 0;
                return ScriptStep::Running();
            }
            ++_shotFrame;
            return ScriptStep::Running();
        }
        // A swing under way: the player turned to the enemy in the frame of the tap; the click lands now.
        if (_swingFrame > 0) {
            controls.HoldJoystick(kMoveStick, toTarget * kFullStick);
            _swingFrame = 0;
            // With only the sword, a step back after each swing; with the pistol the rounding goes on
            // (it backs off from a close enemy by itself).
            if (!hasPistol) _retreatUntil = _elapsed + kRetreatSeconds;
            return ScriptStep::Running();
        }

        // The sword takes over when there is no pistol or the enemy is close: with a reach of 1.5,
        // up to 1.7 away.
        const bool melee = hasSword && (!hasPistol || distance <= reach + 0.2f);
        if (melee && shootable && distance <= reach + 0.2f && sword->IsReady() && _elapsed >= _retreatUntil) {
            controls.HoldJoystick(kMoveStick, toTarget * kFullStick);
            // The tap goes out only once the move stick counts as held, so the swing is not made
            // facing the wrong way. Until then each step tries again.
            if (controls.JoystickHeld(kMoveStick)) {
                controls.Tap("MeleeButton");
                _swingFrame = 1;
            }
            return ScriptStep::Running();
        }
        // _lastShot starts at -1000, so the first shot need not wait. After one at frame 40, the
        // next can start at frame 70 if the pistol is ready by then.
        if (hasPistol && shotTarget && !melee && _frame - _lastShot >= kShotPeriodFrames && pistol->IsReady()) {
            _shotTarget = shotTarget;
            _shotAim = Direction2(Flat(shotTarget->transform()->position()) - position + Vector2{1e-4f, 0});
            // Letting go of the move stick makes the player stand still while aiming, and the
            // returns above keep it so until the shot is released.
            controls.ReleaseJoystick(kMoveStick);
            controls.HoldJoystick(kShootStick, _shotAim * kFullStick);
            _shotFrame = 1;
            _lastShot = _frame;
            return ScriptStep::Running();
        }

        // An enemy in a flight is out of the line because it is up, not because something stands
        // between: walking up to it would stand the player under its shots, so the rounding goes on.
        if (shotTarget || !hasPistol || !shootable) _lastOpenLine = _elapsed;
        Vector2 move;
        if (hasPistol && _elapsed - _lastOpenLine > kHuntAfterSeconds) {
            // No enemy in the pistol's line for a while (something stands between): round the obstacle
            // towards the nearest one until a line opens.
            Vector2 at = Flat(target->transform()->position());
            // Within 2 units of the enemy, or with no path to it, this falls through to the
            // circling below instead of standing still.
            if (_hunter.Step(controls, *map, position, at, map->CellOf(at), kHuntDistance) == Walker::Result::Moving)
                return ScriptStep::Running();
        }
        // The walk ends at 0.6 of the reach, well inside the distance at which the swing above is
        // allowed. Only when no path exists does the player head straight at the enemy.
        if (!hasPistol && hasSword && _elapsed >= _retreatUntil) {
            // Only the sword: in to reach.
            if (_walker.Step(controls, *map, position, Flat(target->transform()->position()), map->CellOf(Flat(target->transform()->position())),
                             reach * 0.6f) != Walker::Result::NoPath)
                return ScriptStep::Running();
            move = toTarget;
        } else if (_elapsed < _retreatUntil) {
            // Straight back with half as much to the side, so the retreat curves away from the
            // enemy.
            move = -toTarget + Vector2{-toTarget.y, toTarget.x} * _side * 0.5f;
        } else {
            // Round the enemy, backing off when it comes close and closing in when it is far.
            Vector2 around{-toTarget.y * _side, toTarget.x * _side};
            // Between 3.5 and 5 units the player only circles. With the enemy to the right at 3
            // units and _side = 1, around is (0, 1) and keep is -1, so the move is (-1, 1): round
            // it and away.
            float keep = distance > kFar ? 0.7f : distance < kNear ? -1.0f : 0.0f;
            move = around + toTarget * keep;
            if (glm::length(move) < 0.3f) {
                _side = -_side;
                move = -around;
            }
        }
        // Away from every other enemy that comes near, so a crowd does not close round the player.
        for (GameObject* enemy : enemies) {
            if (enemy == target) continue;
            Vector2 away = position - Flat(enemy->transform()->position());
            float d = glm::length(away);
            // The push grows as the gap closes: at 1.5 units it is 0.5 * 1.5 = 0.75, at 3 units
            // nothing. The lower bound avoids dividing by a distance of almost 0.
            if (d < kCrowdDistance && d > 1e-3f) move += away / d * (kCrowdDistance - d) / kCrowdDistance * kCrowdPush;
        }
        controls.HoldJoystick(kMoveStick, SafeDirection(*map, position, move) * kFullStick);
        return ScriptStep::Running();
    }

private:
    static constexpr int kTurnFrames = 180;
    static constexpr int kShotPeriodFrames = 30;
    static constexpr float kFar = 5.0f, kNear = 3.5f;
    static constexpr float kShootableHeight = 0.7f;
    static constexpr double kRetreatSeconds = 0.4;
    static constexpr float kWallMargin = 1.4f;  // from the outer cells' centres: clear of walls and doorways
    static constexpr float kCrowdDistance = 3.0f, kCrowdPush = 1.5f;
    static constexpr double kHuntAfterSeconds = 1.0;
    static constexpr float kHuntDistance = 2.0f;

    // The wanted direction, or the nearest turn of it that keeps the player off walls, doorways, holes and
    // obstacles a short step ahead.
    Vector2 SafeDirection(const RoomMap& map, Vector2 position, Vector2 wanted) {
        wanted = Direction2(wanted);
        // In a room 10 wide the centres run from 0 to 9, which leaves a band from 1.4 to 7.6.
        // Beyond it only headings farther outward are refused, so a player near a wall can still
        // move along it or back in.
        const float low = kWallMargin, highX = static_cast<float>(map.width - 1) - kWallMargin, highY = static_cast<float>(map.height - 1) - kWallMargin;
        Vector2 local = position - map.origin;
        auto fine = [&](Vector2 d) {
            if ((local.x > highX && d.x > 0.2f) || (local.x < low && d.x < -0.2f)) return false;
            if ((local.y > highY && d.y > 0.2f) || (local.y < low && d.y < -0.2f)) return false;
            // Two looks ahead, so a hole just past the next cell border is noticed in time. Ring
            // cells are refused even at an open door, which keeps the fight from wandering out of
            // the room.
            for (float ahead : {0.4f, 0.8f}) {
                Vector2Int cell = map.CellOf(position + d * ahead);
                if (!map.Inside(cell) || !map.Walkable(cell)) return false;
            }
            return true;
        };
        // The turns go from small to large, so the first that passes is the least detour. _side
        // decides which hand is tried first.
        for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f, 150.0f, -150.0f, 180.0f}) {
            float radians = glm::radians(turn * _side);
            Vector2 d{wanted.x * std::cos(radians) - wanted.y * std::sin(radians), wanted.x * std::sin(radians) + wanted.y * std::cos(radians)};
            if (fine(d)) return d;
        }
        // With each turn refused, the wanted direction is kept rather than none.
        return wanted;
    }

    int _frame = -1;
    int _lastShot = -1000;
    int _shotFrame = 0;
    Ref<GameObject> _shotTarget;
    Vector2 _shotAim{0, 1};
    int _swingFrame = 0;
    double _retreatUntil = 0;
    double _lastOpenLine = 0;
    float _side = 1;
    Walker _walker;
    Walker _hunter;
};

// Stands still and fires the pistol at a cell, shot after shot.
class ShootAction : public PilotAction {
public:
    // The 10 seconds cover all the shots together, however many are asked for.
    ShootAction(Vector2Int cell, int times) : PilotAction(10), _cell(cell), _times(times) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player || LoadRunning()) return ScriptStep::Running();
        controls.ReleaseJoystick(kMoveStick);
        auto* controller = player->GetComponent<PlayerController>();
        AttackAbility* pistol = controller ? controller->CurrentPistolWeapon() : nullptr;
        if (!pistol || !controls.Find(kShootStick)) return ScriptStep::Failed("the player has no pistol to shoot with");
        Vector2 toCell = Direction2(map->Centre(_cell) - Flat(player->transform()->position()) + Vector2{1e-4f, 0});
        // One shot takes three steps: press, hold, release, and only the release counts it as
        // fired. The next press waits until the pistol is ready. After the last shot the command
        // ends as soon as the pistol is no longer ready, or on the fourth look if it stays ready.
        if (_stage == 1) {
            controls.HoldJoystick(kShootStick, toCell * kFullStick);
            _stage = 2;
        } else if (_stage == 2) {
            controls.ReleaseJoystick(kShootStick);
            _stage = 0;
            ++_fired;
        } else if (_fired >= _times) {
            // The last shot is on its way once the pistol starts to reload.
            if (!pistol->IsReady() || ++_after > 3) return ScriptStep::Done();
        } else if (pistol->IsReady()) {
            controls.HoldJoystick(kShootStick, toCell * kFullStick);
            _stage = 1;
        }
        return TimedOut() ? ScriptStep::Failed("fired " + std::to_string(_fired) + " of " + std::to_string(_times) + " shots in " + Seconds())
                          : ScriptStep::Running();
    }

private:
    Vector2Int _cell;
    int _times;
    int _fired = 0;
    int _stage = 0;
    int _after = 0;
};

// One bomb thrown with the BombJoystick towards a cell.
class BombAction : public PilotAction {
public:
    explicit BombAction(Vector2Int cell) : PilotAction(5), _cell(cell) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player || LoadRunning()) return ScriptStep::Running();
        controls.ReleaseJoystick(kMoveStick);
        Vector2 toCell = Direction2(map->Centre(_cell) - Flat(player->transform()->position()) + Vector2{1e-4f, 0});
        // Each step moves on by one stage: press, hold, release, done. The wait for a room returns
        // before this line, so no stage is lost to it.
        switch (_stage++) {
            case 0:
                // The count is checked before the stick is touched, so an empty bag is reported as
                // such and not as a throw that did nothing.
                if (Inventory::GetInstance().ItemCount(LevelObjectType::Bomb) <= 0) return ScriptStep::Failed("the player has no bombs");
                if (!controls.HoldJoystick(kBombStick, toCell * kFullStick)) return ScriptStep::Failed("the BombJoystick is not on screen");
                break;
            case 1: controls.HoldJoystick(kBombStick, toCell * kFullStick); break;
            case 2: controls.ReleaseJoystick(kBombStick); break;
            default: return ScriptStep::Done();
        }
        return ScriptStep::Running();
    }

private:
    Vector2Int _cell;
    int _stage = 0;
};

// A flick of the MoveJoystick: down, out for one frame, up.
class FaceAction : public PilotAction {
public:
    explicit FaceAction(Direction side) : PilotAction(5), _side(side) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        if (!player || LoadRunning()) return ScriptStep::Running();
        // The stick is held on two steps, and the third reports success without holding it again.
        if (_stage++ >= 2) return ScriptStep::Done();
        if (!controls.HoldJoystick(kMoveStick, SideVector(_side) * kFullStick)) return ScriptStep::Failed("the MoveJoystick is not on screen");
        return ScriptStep::Running();
    }

private:
    Direction _side;
    int _stage = 0;
};

// Taps the UseButton (or a shop's BuyButton) once it has stood on screen for a few frames (a player
// who has just let go of the stick may drift in and out of an object's reach for a frame or two), and
// makes sure the tap was taken as a use; a tap that was lost (the button went in the frame of the
// click) is tried again.
class UseButtonAction : public PilotAction {
public:
    UseButtonAction(bool optional, double timeout) : PilotAction(timeout), _optional(optional) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        UsableObjectsDetector* detector = player ? player->GetComponentInChildren<UsableObjectsDetector>() : nullptr;
        // A tap sets the count to 1. The next step only waits, and the one after it judges the
        // tap. This comes before the time limit is looked at, so a tap made at the last moment is
        // still judged.
        if (_sinceTap > 0) {
            // The tap's finger lifted at the start of the frame after it; the click is seen in that frame.
            if (++_sinceTap <= 2) return ScriptStep::Running();
            _sinceTap = 0;
            // Success is read from the detector, not from the tap: a changed use frame means that
            // an object was really used.
            if (detector && detector->LastUseFrame() != _useBefore) return ScriptStep::Done();
            // After a lost tap the button has to stand for three frames again before the next try.
            _steady = 0;
        }
        controls.ReleaseJoystick(kMoveStick);
        const char* shown = nullptr;
        // The last name found wins, so with both buttons on screen the BuyButton is tapped.
        for (const char* button : {"UseButton", "BuyButton"})
            if (controls.Find(button)) shown = button;
        // One frame without a button starts the count over.
        _steady = shown ? _steady + 1 : 0;
        if (shown && _steady >= kSteadyFrames && detector && controls.Tap(shown)) {
            _useBefore = detector->LastUseFrame();
            _sinceTap = 1;
            _tapped = true;
            return ScriptStep::Running();
        }
        if (!TimedOut()) return ScriptStep::Running();
        // With the optional flag, finding nothing to use is a normal end, so a script can go on
        // where an object may or may not be there.
        if (_optional) return ScriptStep::Done();
        return ScriptStep::Failed(_tapped ? "the UseButton was tapped, but nothing was used in " + Seconds()
                                          : "no UseButton showed in " + Seconds());
    }

private:
    static constexpr int kSteadyFrames = 3;
    bool _optional;
    bool _tapped = false;
    int _steady = 0;
    int _sinceTap = 0;
    int64_t _useBefore = -1;
};

// Walks over the drops lying in the room, nearest first.
class CollectAction : public PilotAction {
public:
    explicit CollectAction(double timeout) : PilotAction(timeout) {}

    ScriptStep Step(ScriptControls& controls, GameObject* player) override {
        std::optional<RoomMap> map = RoomMap::Read();
        if (!map || !player || LoadRunning()) return ScriptStep::Running();
        Vector2 position = Flat(player->transform()->position());
        // One drop is followed until its object is gone or inactive, which is taken as picked up.
        // Choosing anew on each step could make the player waver between two drops at similar
        // distances.
        if (!_target || !_target->activeInHierarchy()) {
            _target.Reset();
            float best = 1e9f;
            for (Drop* drop : FindObjectsOfType<Drop>()) {
                GameObject* object = drop->gameObject();
                // A drop once given up is not tried again, even if a way opens later; otherwise it
                // would be chosen again and again and the command could not finish.
                if (std::find(_unreachable.begin(), _unreachable.end(), object) != _unreachable.end()) continue;
                Vector2 at = Flat(object->transform()->position());
                std::vector<Vector2Int> path = map->Path(map->CellOf(position), map->CellOf(at));
                if (path.empty()) {
                    _unreachable.push_back(object);
                    continue;
                }
                // Cells on the path count first, and the straight distance only breaks ties: 5
                // cells with the drop 3.2 away gives 5.032.
                float length = static_cast<float>(path.size()) + glm::length(at - position) * 0.01f;
                if (length < best) {
                    best = length;
                    _target = object;
                }
            }
            // A new target needs a new walker, or the best length from the last walk would make
            // this one look stuck.
            _walker = Walker();
        }
        GameObject* target = _target.get();
        // Nothing is left that can be reached. Drops behind a hole or a closed door do not make
        // the command fail.
        if (!target) return ScriptStep::Done();
        Vector2 at = Flat(target->transform()->position());
        // The way can close during the walk, in which case this drop is given up and the next step
        // picks another.
        if (_walker.Step(controls, *map, position, at, map->CellOf(at), 0.1f) == Walker::Result::NoPath) {
            _unreachable.push_back(target);
            _target.Reset();
        }
        if (TimedOut()) return ScriptStep::Failed("drops were still lying in room " + std::to_string(map->room) + " after " + Seconds());
        return ScriptStep::Running();
    }

private:
    Ref<GameObject> _target;
    std::vector<GameObject*> _unreachable;  // compared only, never followed
    Walker _walker;
};

// Built directly on ScriptAction, so it has no time limit and no check of the scene or the player.
// It compares the room number once and is finished at its first tick, so a script has to place it
// after the room change is complete.
class ExpectRoomAction : public ScriptAction {
public:
    explicit ExpectRoomAction(int room) : _room(room) {}
    ScriptStep Tick(ScriptControls&) override {
        int now = GameData::GetCurrentRoomNumber();
        if (now == _room) return ScriptStep::Done();
        return ScriptStep::Failed("the player is in room " + std::to_string(now) + ", not in room " + std::to_string(_room));
    }

private:
    int _room;
};

// [parsing] -------------------------------------------------------------------------------------------

std::optional<double> Number(const std::string& word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "3x" is refused, and from_chars takes no leading plus or
    // space. It does read "inf" and "nan", which isfinite keeps out.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> WholeNumber(const std::string& word) {
    std::optional<double> value = Number(word);
    // "3.0" passes as 3 and "3.5" does not. The bound keeps the cast to int in range.
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e6) return std::nullopt;
    return static_cast<int>(*value);
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold, so the character goes
    // in as unsigned.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<Direction> SideWord(const std::string& word) {
    const std::string w = Lower(word);
    if (w == "up") return Direction::Up;
    if (w == "down") return Direction::Down;
    if (w == "left") return Direction::Left;
    if (w == "right") return Direction::Right;
    return std::nullopt;
}

// The optional "NAME VALUE" pairs (and lone flags) after the fixed words of a line.
struct Options {
    std::optional<double> within, timeout, times;
    bool optional = false;
};

// Reads the words from index `from` to the end of the line, in whatever order they come, and
// returns an empty string on success or else the message to show. Values not given stay empty so
// that the caller can put in its own default; a name given twice keeps the last value.
std::string ReadOptions(const std::vector<std::string>& w, size_t from, std::initializer_list<const char*> allowed, Options& options,
                        const std::string& form) {
    auto allows = [&](const std::string& name) {
        return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; });
    };
    for (size_t i = from; i < w.size(); ++i) {
        const std::string name = Lower(w[i]);
        // Only the names that the calling command allows are taken, so "within" after "fight" is
        // an error rather than silently ignored.
        if (!allows(name)) return "expected \"" + form + "\"";
        if (name == "optional") {
            options.optional = true;
            continue;
        }
        if (i + 1 >= w.size()) return "\"" + name + "\" needs a value";
        std::optional<double> value = Number(w[++i]);
        // Zero is refused along with negative numbers, so a limit or a count that gets through is
        // above 0.
        if (!value || *value <= 0 || *value > 1e5) return "the value of \"" + name + "\" must be a number above 0";
        if (name == "within") options.within = value;
        else if (name == "timeout") options.timeout = value;
        else if (name == "times") {
            if (*value != std::floor(*value)) return "the value of \"times\" must be a whole number";
            options.times = value;
        }
    }
    return "";
}

// Reads words 1 and 2 as the cell and asks only for at least three words; what follows them is the
// caller's to check.
std::string ReadCell(const std::vector<std::string>& w, Vector2Int& cell, const std::string& form) {
    if (w.size() < 3) return "expected \"" + form + "\"";
    std::optional<int> x = WholeNumber(w[1]), y = WholeNumber(w[2]);
    if (!x || !y) return "the cell must be two whole numbers, column and row";
    cell = {*x, *y};
    return "";
}

// Registers the commands while static objects are initialised; the constant itself is not needed,
// only the work done for its value. Each parser returns an empty string and sets `make`, or
// returns a message and leaves `make` alone.
[[maybe_unused]] const bool kRegistered = [] {
    ScriptCommands::Register("goto", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        const std::string form = "goto COL ROW [within R] [timeout S]";
        if (w.size() < 3) return "expected \"" + form + "\"";
        std::optional<double> x = Number(w[1]), y = Number(w[2]);
        if (!x || !y || std::fabs(*x) > 1e4 || std::fabs(*y) > 1e4) return "the cell must be two numbers, column and row";
        Vector2 point{static_cast<float>(*x), static_cast<float>(*y)};
        Options o;
        if (std::string e = ReadOptions(w, 3, {"within", "timeout"}, o, form); !e.empty()) return e;
        float within = static_cast<float>(o.within.value_or(0.3));
        double timeout = o.timeout.value_or(15);
        // The maker runs after this parser has returned, so it captures copies and not references.
        // Each call builds a new action with its stages and clock at the start.
        make = [=] { return std::make_unique<GotoAction>(point, within, timeout); };
        return "";
    });
    ScriptCommands::Register("exit", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        const std::string form = "exit up|down|left|right [timeout S]";
        if (w.size() < 2) return "expected \"" + form + "\"";
        std::optional<Direction> side = SideWord(w[1]);
        if (!side) return "unknown direction \"" + w[1] + "\" (up, down, left or right)";
        Options o;
        if (std::string e = ReadOptions(w, 2, {"timeout"}, o, form); !e.empty()) return e;
        double timeout = o.timeout.value_or(15);
        make = [=] { return std::make_unique<ExitAction>(*side, timeout); };
        return "";
    });
    ScriptCommands::Register("fight", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        Options o;
        if (std::string e = ReadOptions(w, 1, {"timeout"}, o, "fight [timeout S]"); !e.empty()) return e;
        double timeout = o.timeout.value_or(120);
        make = [=] { return std::make_unique<FightAction>(timeout); };
        return "";
    });
    ScriptCommands::Register("shoot", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        const std::string form = "shoot COL ROW [times N]";
        Vector2Int cell;
        Options o;
        if (std::string e = ReadCell(w, cell, form); !e.empty()) return e;
        if (std::string e = ReadOptions(w, 3, {"times"}, o, form); !e.empty()) return e;
        int times = static_cast<int>(o.times.value_or(1));
        make = [=] { return std::make_unique<ShootAction>(cell, times); };
        return "";
    });
    ScriptCommands::Register("bomb", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        Vector2Int cell;
        if (std::string e = ReadCell(w, cell, "bomb COL ROW"); !e.empty()) return e;
        // ReadCell lets extra words pass, and this command has no options to read them, so the
        // exact count is checked here.
        if (w.size() != 3) return "expected \"bomb COL ROW\"";
        make = [=] { return std::make_unique<BombAction>(cell); };
        return "";
    });
    ScriptCommands::Register("face", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        if (w.size() != 2) return "expected \"face up|down|left|right\"";
        std::optional<Direction> side = SideWord(w[1]);
        if (!side) return "unknown direction \"" + w[1] + "\" (up, down, left or right)";
        make = [=] { return std::make_unique<FaceAction>(*side); };
        return "";
    });
    ScriptCommands::Register("use", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        Options o;
        if (std::string e = ReadOptions(w, 1, {"optional", "timeout"}, o, "use [optional] [timeout S]"); !e.empty()) return e;
        bool optional = o.optional;
        double timeout = o.timeout.value_or(2);
        make = [=] { return std::make_unique<UseButtonAction>(optional, timeout); };
        return "";
    });
    ScriptCommands::Register("collect", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        Options o;
        if (std::string e = ReadOptions(w, 1, {"timeout"}, o, "collect [timeout S]"); !e.empty()) return e;
        double timeout = o.timeout.value_or(20);
        make = [=] { return std::make_unique<CollectAction>(timeout); };
        return "";
    });
    ScriptCommands::Register("expect", [](const std::vector<std::string>& w, ScriptActionMaker& make) -> std::string {
        if (w.size() != 3 || Lower(w[1]) != "room") return "expected \"expect room N\"";
        std::optional<int> room = WholeNumber(w[2]);
        // WholeNumber accepts 0 and negative numbers, so they are turned away here, while the line
        // is parsed.
        if (!room || *room < 1) return "the room must be a room number";
        int number = *room;
        make = [=] { return std::make_unique<ExpectRoomAction>(number); };
        return "";
    });
    return true;
}();

}  // namespace
}  // namespace pilot
