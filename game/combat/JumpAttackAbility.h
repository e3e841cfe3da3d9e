// The leap: the enemy jumps to where the player stood when it took off, at 6 units/s, rising for the
// first half of the jump and sinking for the second, and attacks on landing. Something within half a
// unit ahead (a wall, the player; more for a wide actor) stops the horizontal motion for that step, so a leap against a wall
// ends in place and the landing attack still comes on time. A marker shows where it will land.
#pragma once

#include "engine/core/TemplateRef.h"
#include "game/combat/MovingAttackAbility.h"

class JumpAttackAbility : public MovingAttackAbility {
public:
    static constexpr const char* kTypeName = "JumpAttackAbility";
    static constexpr float speed = 6;  // units/s, horizontally

    void VisitFields(FieldVisitor& v) override;
    void FixedUpdate() override;
    // Leaps to the target's place (height 0), taken now; the landing attack needs an aim mode that needs
    // no target.
    void Attack(Transform* target) override;
    // The length of the current (or last) jump: its horizontal distance ÷ 6.
    float JumpDuration() const { return _duration; }

    void OnDestroy() override;

private:
    void StartJump();
    void Land();

    TemplateRef _landingMarkerPrefab;  // shown at the landing point for the jump; may be empty
    // Units from the owner's position: something closer ahead stops the leap in place for the step. An
    // actor wider than a unit needs half its width more, or it would leap into the wall or the player.
    float _lookAhead = 0.5f;
    Ref<GameObject> _landingMarker;
};
