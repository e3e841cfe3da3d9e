// The play-through's segment the end: from the arrival in 11 from below (from 23) with the gold key, through the
// gold door, 12, 101, 102 and the final boss of 103 to the final computer, the ending and the credits.
#include "tests/scenarios/PlayThrough.h"

namespace playthrough {

Segment TheEnd() {
    Segment segment;
    segment.name = "the end";
    Start start;
    start.place = {10, 7};
    start.transition = {0, 1};
    start.player.Health = start.player.MaxHealth = 16;
    start.player.SwordType = start.player.PistolType = 3;
    start.player.BombsType = 1;
    start.parts = 50;
    start.items = {{LevelObjectType::Bomb, 10}, {LevelObjectType::GoldKey, 1}};
    start.solvedRooms = {88, 89, 94, 95, 84, 78, 73, 63, 25, 55, 69, 17, 20, 22};
    segment.start = start;
    // The stage scripts of this segment are being written; until then the route ends before it.
    return segment;
}

}  // namespace playthrough
