/*
 * Shows a health panel while a boss is alive in a boss room that was not yet activated when the
 * scene started. Start settles whether the room qualifies, and LateUpdate then finds the boss,
 * copies its health to the bar and stops once it sees it dead.
 */
#include "game/ui/BossHealthBar.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/StatusBar.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"

GEARKEEP_REGISTER_COMPONENT(BossHealthBar);

namespace {
constexpr float kLookAgainSeconds = 0.25f;  // a boss is built a step after the scene starts
}

void BossHealthBar::Start() {
    int room = GameData::GetCurrentRoomNumber();
    _bossRoom = WorldRooms::IsBossRoom(room) && !WorldData::GetWorld().IsRoomActivated(room);
    if (GameObject* panel = _panel.get()) panel->SetActive(false);
}

// Takes the living enemy with the highest maximum health; on a tie the first found stays. With 50,
// 200 and 200 it picks the first 200. With none, _boss ends up empty and LateUpdate tries again.
void BossHealthBar::FindBoss() {
    _lookedAt = Time::time();
    DamageableObject* strongest = nullptr;
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy"))
        if (auto* health = enemy->GetComponent<DamageableObject>(); health && !health->IsDead())
            if (!strongest || health->GetMaxHealth() > strongest->GetMaxHealth()) strongest = health;
    _boss.Reset(strongest);
}

void BossHealthBar::LateUpdate() {
    GameObject* panel = _panel.get();
    if (!_bossRoom || !panel) return;
    // A negative _lookedAt allows a search at once. After one at 10.0 s, the next waits until
    // 10.25 s.
    if (!_boss && (_lookedAt < 0 || Time::time() - _lookedAt >= kLookAgainSeconds)) FindBoss();
    DamageableObject* boss = _boss.get();
    bool fighting = boss && !boss->IsDead();
    if (panel->activeSelf() != fighting) panel->SetActive(fighting);
    if (!fighting) {
        // A dead boss ends the fight; nothing is looked for again in this room.
        if (boss) _bossRoom = false;
        return;
    }
    if (StatusBar* bar = _bar.get()) bar->SetValue(boss->GetHealth(), static_cast<float>(boss->GetMaxHealth()));
}
