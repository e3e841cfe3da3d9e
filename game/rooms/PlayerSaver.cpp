/*
 * Copies current and maximum health from the health component beside it into the stored player
 * record. The static entry looks for a saver near the caller, then anywhere in the scene, and
 * hands over to the same Save.
 */
#include "game/rooms/PlayerSaver.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/combat/DamageableObject.h"
#include "game/persistence/GameData.h"

GEARKEEP_REGISTER_COMPONENT(PlayerSaver);

void PlayerSaver::Save() {
    auto* health = GetComponent<DamageableObject>();
    if (!health) {
        // Writing anything here would replace the stored health with a guess.
        Debug::LogWarning("PlayerSaver: " + gameObject()->name + " has no DamageableObject; the player record is left as stored");
        return;
    }
    // SavePlayer takes a whole record, so the stored one is loaded first; starting from a blank
    // one would lose its other fields.
    PlayerData player = GameData::GetPlayer();
    player.Health = static_cast<int32_t>(health->GetHealth());
    player.MaxHealth = health->GetMaxHealth();
    GameData::SavePlayer(player);
}

void PlayerSaver::SaveLiveHealth(const Component* near) {
    PlayerSaver* saver = near ? near->GetComponentInParent<PlayerSaver>() : nullptr;
    if (!saver) saver = FindObjectOfType<PlayerSaver>();
    if (!saver) {
        Debug::LogWarning("PlayerSaver: no player saver in the scene; the player's health is not stored");
        return;
    }
    saver->Save();
}
