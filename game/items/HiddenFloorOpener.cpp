/*
 * Opens one hidden floor through the used terminal and stores that it is open, so later uses do
 * nothing.
 */
#include "game/items/HiddenFloorOpener.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/GameData.h"

GEARKEEP_REGISTER_COMPONENT(HiddenFloorOpener);

void HiddenFloorOpener::OnUsed(UsableObjectController& usable) {
    // Any Number other than 2 means floor 1, here and in the call below, which keeps flag and
    // floor paired.
    const DataKey opened = Number == 2 ? DataKey::SupportRoomFloorActivated2 : DataKey::SupportRoomFloorActivated1;
    // Opened once; the room controller keeps it open on later visits.
    if (GameData::GetData(opened) == 1) return;
    if (Number == 2)
        usable.ActivateHiddenFloor2();
    else
        usable.ActivateHiddenFloor1();
    GameData::SetData(opened, 1);
}
