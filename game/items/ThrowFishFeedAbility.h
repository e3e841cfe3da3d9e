// On the aquarium: throws one portion of fish feed in an arc from one point to another (the aquarium's
// use calls it when the player feeds the fish).
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"

class ThrowFishFeedAbility : public Component {
public:
    static constexpr const char* kTypeName = "ThrowFishFeedAbility";
    const char* TypeName() const override { return kTypeName; }

    static constexpr float FeedRange = 99;  // units the feed may fly before it removes itself

    void VisitFields(FieldVisitor& v) override;

    // The thrown portion, or nullptr when the template is missing or is no projectile (logged).
    GameObject* Throw(const Vector3& fromPosition, const Vector3& toPosition);

private:
    TemplateRef _fishFeedPrefab;  // a projectile that flies to a point, such as an artillery shot
};
