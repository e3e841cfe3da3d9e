// The play-through's segment the east and the north: from the arrival in 81 from below (from 93) to the arrival in 11 from
// below (from 23) with the gold key: boss 4 behind the silver door of 81, boss 6 in 17, the logic machine
// of 32 and boss 5 in 20, boss 7 in 22 and the gold key.
#include "tests/scenarios/PlayThrough.h"

namespace playthrough {

Segment EastAndNorth() {
    Segment segment;
    segment.name = "the east and the north";
    Start start;
    start.place = {8, 1};
    start.transition = {0, 1};
    start.player.Health = start.player.MaxHealth = 14;
    start.player.SwordType = start.player.BombsType = 1;
    start.player.PistolType = 2;
    start.parts = 50;
    start.items = {{LevelObjectType::Bomb, 10}, {LevelObjectType::SilverKey, 2}};
    start.solvedRooms = {88, 89, 94, 95, 84, 78, 73, 63, 25, 55};
    segment.start = start;
    // The stage scripts of this segment are being written; until then the route ends before it.
    return segment;
}

}  // namespace playthrough
