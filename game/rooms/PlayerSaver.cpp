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
    PlayerData player = GameData::GetPlayer();
    player.Health = static_cast<int32_t>(health->GetHealth());
    player.MaxHealth = health->GetMaxHealth();
    GameData::SavePlayer(player);
}
