#include "game/items/ItemsCollector.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/items/ItemController.h"
#include "game/persistence/Inventory.h"
#include "game/rooms/LevelBuilderPlayer.h"

void ItemsCollector::OnTriggerEnter(Collider& other) {
    GameObject* pickup = other.gameObject();
    if (!pickup || !pickup->CompareTag("CollectableItem")) return;
    // Destroying a key lands at the end of the frame; a second collider of it must not pay again.
    if (pickup->IsDestroyPending()) return;
    auto* item = pickup->GetComponent<ItemController>();
    if (!item) return;
    Inventory::GetInstance().AddItem(item->Type, 1);
    item->Collect();
    // A pickup that goes when taken and stood on a cell of the room (one the player set down from the
    // inventory) leaves the room's stored cells too, or it would be built, and taken, again on every visit.
    if (pickup->IsDestroyPending())
        if (auto* builder = FindObjectOfType<LevelBuilderPlayer>(); builder && builder->Holds(pickup)) builder->RemoveObject(pickup);
    if (_collectSound.empty()) return;
    // A source of the collector's own if the template gives it one; otherwise the effects player's,
    // which mixes into the same group (and spares the player an audio source of its own).
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) source = GetComponentInParent<AudioSource>();
    if (source)
        source->PlayOneShot(_collectSound);
    else if (SoundController* sound = SoundController::Instance.get())
        sound->PlayClip(_collectSound, 1.0f);
}

GEARKEEP_REGISTER_COMPONENT(ItemsCollector);
