/*
 * Spawns the feed projectile first and gives it its flight afterwards, so a template that turns
 * out to carry no projectile is removed again and leaves no idle object in the scene.
 */
#include "game/items/ThrowFishFeedAbility.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/combat/BulletController.h"

GEARKEEP_REGISTER_COMPONENT(ThrowFishFeedAbility);

void ThrowFishFeedAbility::VisitFields(FieldVisitor& v) { v.Field("_fishFeedPrefab", _fishFeedPrefab); }

void ThrowFishFeedAbility::Throw(const Vector3& fromPosition, const Vector3& toPosition) {
    GameObject* feed = Instantiate(_fishFeedPrefab, fromPosition, Rotation::Identity());
    if (!feed) return;  // the loader named the missing template
    BulletController* projectile = feed->GetComponent<BulletController>();
    if (!projectile) {
        Debug::LogError("ThrowFishFeedAbility: the fish feed template \"" + _fishFeedPrefab.path() + "\" carries no projectile");
        Destroy(feed);
        return;
    }
    // Both are set on the fresh copy, replacing any range the template itself brought.
    projectile->SetTargetPosition(toPosition);
    projectile->MaxDistance = FeedRange;
}
