// The play-through's segment the garden and the halls: from the arrival in 64 from below (from 76) to the arrival in 81 from below
// (from 93): the garden and its silver keys, home and the generator, the workbench of 44, boss 3 in 55.
#include "tests/scenarios/PlayThrough.h"

namespace playthrough {

Segment GardenAndHalls() {
    Segment segment;
    segment.name = "the garden and the halls";
    Start start;
    start.place = {3, 2};
    start.transition = {0, 1};
    start.player.Health = start.player.MaxHealth = 13;
    start.player.SwordType = start.player.PistolType = start.player.BombsType = 1;
    start.parts = 100;
    start.items = {{LevelObjectType::Bomb, 10}, {LevelObjectType::SilverKey, 1}};
    start.solvedRooms = {88, 89, 94, 95, 84, 78, 73};
    segment.start = start;
    // The stage scripts of this segment are being written; until then the route ends before it.
    return segment;
}

}  // namespace playthrough
