// The play-through's segment the storehouse: from the arrival in 84 from below (from 96) to the arrival in 64 from below
// (from 76): 84's fight, the workbench of 72, boss 1 in 78, boss 2 in 73 and its silver key.
#include "tests/scenarios/PlayThrough.h"

namespace playthrough {

Segment Storehouse() {
    Segment segment;
    segment.name = "the storehouse";
    Start start;
    start.place = {11, 1};
    start.transition = {0, 1};
    start.player.Health = start.player.MaxHealth = 11;
    start.player.SwordType = start.player.PistolType = start.player.BombsType = 1;
    start.parts = 40;
    start.items = {{LevelObjectType::Bomb, 10}};
    start.solvedRooms = {88, 89, 94, 95};
    segment.start = start;
    // The stage scripts of this segment are being written; until then the route ends before it.
    return segment;
}

}  // namespace playthrough
