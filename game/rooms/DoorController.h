// A door in the middle of a room's wall: whether it is open or locked (and by what), how it looks for
// each lock, and the grid place of the room behind it.
#pragma once

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/PersistenceTypes.h"

class DoorController : public Component {
public:
    static constexpr const char* kTypeName = "DoorController";

    Vector2Int DestinationRoomCoordinate{0, 0};      // set by the level builder
    ::DoorStatus DoorStatus = ::DoorStatus::Opened;  // Opened means passable
    bool CanBeLocked = true;                         // template data; nothing reads it

    void VisitFields(FieldVisitor& v) override {
        v.Field("_bombLockedObject", _bombLockedObject);  // rubble shown while bomb-locked
        v.Field("_hintUsableObject", _hintUsableObject);  // lets the player use a key/bomb/hidden door
        v.Field("_openLight", _openLight);                // may be empty
        v.Field("_closedLight", _closedLight);            // may be empty
        v.Field("_lockedSilverMesh", _lockedSilverMesh);
        v.Field("_lockedGoldMesh", _lockedGoldMesh);
        v.Field("_meshFilter", _meshFilter);          // the renderer whose mesh shows the key locks
        v.Field("_lockedCollider", _lockedCollider);  // part of the template; code leaves it alone
        v.Field("DestinationRoomCoordinate", DestinationRoomCoordinate);
        v.Field("DoorStatus", DoorStatus);
        v.Field("CanBeLocked", CanBeLocked);
    }

    void Lock(::DoorStatus doorStatus);
    void UpdateLight();
    void UnlockWithAnimation();
    void UnlockInstantly();
    // Opens with the animation and records the special door between this room and the one behind it as
    // open in the world progress (keys, bombs and revealed hidden doors open doors this way).
    void UnlockWithAnimationAndSave();
    bool IsLocked() const { return DoorStatus != ::DoorStatus::Opened; }

private:
    void Unlock(const char* animationState);
    void PlayState(const char* state);

    Ref<GameObject> _bombLockedObject;
    Ref<GameObject> _hintUsableObject;
    Ref<GameObject> _openLight;
    Ref<GameObject> _closedLight;
    AssetRef<Mesh> _lockedSilverMesh;
    AssetRef<Mesh> _lockedGoldMesh;
    Ref<MeshRenderer> _meshFilter;
    Ref<GameObject> _lockedCollider;
};
