// The route of docs/world.md played as one game, cut into segments of stage scripts. Each segment lives
// in its own file (PlayThrough<Segment>.cpp) with its scripts and what the store must say at the end of
// each stage; the whole play-through plays them in order from a new game, and each later segment can be
// played alone from a store seeded where it starts (to develop it and to say where a break is).
#pragma once

#include "engine/app/TestHarness.h"
#include "engine/core/Math.h"
#include "game/persistence/PersistenceTypes.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace playthrough {

using Check = std::function<void()>;

// Where a segment starts when it is played alone: the player has just come into `place` moving by
// `transition`, with this record and these things. Everything not named is as in a new game.
struct Start {
    Vector2Int place{3, 0};
    Vector2Int transition{0, 1};
    PlayerData player;
    int parts = 0;
    std::vector<std::pair<LevelObjectType, int>> items;        // the inventory (keys, bombs, ...)
    std::vector<int> solvedRooms;                              // rooms stored as solved (chests under hatches taken with them)
    std::vector<std::pair<Vector2Int, Vector2Int>> openDoors;  // special doors (key, bomb) opened, by the places they join
    std::vector<Vector2Int> visited;                           // places the map shows (the start place is always shown)
    std::function<void()> more;                                // anything else the segment needs (machines, data keys)
};

struct Segment {
    std::string name;
    std::vector<std::string> scripts;         // files of tests/scenarios, played in this order
    std::map<std::string, Check> milestones;  // by a stage's "log" line; a script's unnamed last stage by its file name
    std::optional<Start> start;               // none for the first segment, which starts at the main menu
};

inline void PrintTo(const Segment& segment, std::ostream* out) { *out << segment.name; }

// The segments, in the route's order.
Segment Beginning();       // a new game to the arrival in 84 from below
Segment Storehouse();      // the arrival in 84 from below to the arrival in 64 from below
Segment GardenAndHalls();  // the arrival in 64 from below to the arrival in 81 from below
Segment EastAndNorth();    // the arrival in 81 from below to the arrival in 11 from below with the gold key
Segment TheEnd();          // the arrival in 11 from below to the credits and back to the main menu
std::vector<Segment> Route();

// One stage of the route: a script's commands up to and including a "log" line, or what follows a
// script's last one.
struct RouteStage {
    size_t segment = 0;    // its segment's place in the list the stages were taken from
    std::string file;      // its script, a file of tests/scenarios
    std::string name;      // its log line; for the commands after a script's last one, the file's name
    std::string commands;  // without screenshots
    bool logged = true;    // it ends with a log line
};

// The stages of the segments' scripts, in the order they are played.
std::vector<RouteStage> Stages(const std::vector<Segment>& segments);

// Puts the store where `start` says (the harness's store must be open, no game scene loaded yet).
void Seed(const Start& start);

// Plays every stage of the segment, checks its milestone after each, and fails the test on an error
// line, a script that fails or a stage without a milestone. Returns the number of stages played.
int Play(TestHarness& h, const Segment& segment);

// What the store holds.
PlayerData StoredPlayer();
int StoredParts();

}  // namespace playthrough
