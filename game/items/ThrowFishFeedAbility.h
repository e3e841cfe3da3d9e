// On the aquarium: throws one portion of fish feed in an arc from one point to another (the aquarium's
// use calls it when the player feeds the fish).
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "game/items/UsableLinks.h"

class ThrowFishFeedAbility : public Component, public IFishFeedThrower {
public:
    static constexpr const char* kTypeName = "ThrowFishFeedAbility";
    const char* TypeName() const override { return kTypeName; }

    static constexpr float FeedRange = 99;  // units the feed may fly before it removes itself

    void VisitFields(FieldVisitor& v) override;

    // Nothing is thrown when the template is missing or carries no projectile (logged).
    void Throw(const Vector3& fromPosition, const Vector3& toPosition) override;

private:
    TemplateRef _fishFeedPrefab;  // a projectile that flies to a point, such as an artillery shot
};
