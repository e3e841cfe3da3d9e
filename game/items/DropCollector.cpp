/*
 * Pays out a drop the moment it enters the trigger: its magnet starts pulling it in, then its item
 * type decides between a health point and a coin. For a drop with a magnet, the attracted state is
 * what stops a second payment, so it is tested first and set before anything is paid.
 */
#include "game/items/DropCollector.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/items/DropItemController.h"
#include "game/items/MagnetizedObjectController.h"
#include "game/persistence/GameData.h"
#include "game/rooms/PlayerSaver.h"

void DropCollector::OnTriggerEnter(Collider& other) {
    GameObject* drop = other.gameObject();
    if (!drop || !drop->CompareTag("Drop")) return;
    auto* magnet = drop->GetComponent<MagnetizedObjectController>();
    // A drop pays once: its colliders are going away, but the same step may still report another one.
    if (magnet && magnet->IsAttracted()) return;
    if (magnet) magnet->MagnetTo(transform());

    // A tagged drop without this component is still drawn in but pays nothing.
    auto* item = drop->GetComponent<DropItemController>();
    if (!item) return;
    SoundController* sound = SoundController::Instance.get();
    switch (item->Type) {
        case DropItemType::Heal:
            if (auto* health = GetComponentInParent<DamageableObject>()) {
                health->Heal(1);
                // Saved after Heal so that the stored health can include the new point.
                PlayerSaver::SaveLiveHealth(this);
            }
            if (sound) sound->CollectHeal();
            break;
        case DropItemType::Coin:
            GameData::SetData(DataKey::Coins, GameData::GetData(DataKey::Coins) + 1);
            if (sound) sound->CollectCoin();
            break;
    }
}

GEARKEEP_REGISTER_COMPONENT(DropCollector);
