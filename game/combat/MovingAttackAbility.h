// The base of the abilities that carry their owner (the jump and the two flights). They move the owner's
// rigid body themselves in the physics step, and while under way they hold the cooldown at 999 s and stop
// its countdown, so the attack controller does not fire them again mid-action. The owner is the object
// of the rigid body above the ability (the ability may sit on a child of the actor).
#pragma once

#include <string>

#include "game/combat/AttackAbility.h"

class Rigidbody;

class MovingAttackAbility : public AttackAbility {
public:
    bool IsActive() const { return _active; }
    // Where the current move ends (height 0).
    Vector3 TargetPosition() const { return _targetPosition; }

    // The cooldown counts down only while no move is under way.
    void Update() override;

protected:
    static constexpr float kHoldCooldown = 999;  // s

    // The owner's position: its rigid body's, or this object's when the template gave it none.
    Vector3 OwnerPosition();
    // Moves the owner's rigid body there in this physics step (its transform without one).
    void MoveOwner(const Vector3& position);
    // The owner back on the floor (height 0) where it is: a move's rising and sinking steps need not
    // cancel exactly, and the rest would add up over many moves.
    void PutOwnerDown();
    // The fraction `step` ÷ (horizontal distance) of the way from `from` to the target, clamped to 0..1, in x
    // and z only; the height of `from` is kept.
    Vector3 StepTowardTarget(const Vector3& from, float step) const;
    // One physics step of a move (the jump and both flights): the owner `step` units toward the target in
    // x and z, and `climb` units up (negative: down, never below the floor).
    void StepOwner(float step, float climb);
    float HorizontalDistanceToTarget(const Vector3& from) const;
    // The start of a flight (both flights): aims at `target`, holds the cooldown, draws the landing spot,
    // a random point of the room floor (x first, logged), and returns the horizontal speed that gets
    // there in `duration` seconds.
    float TakeOff(Transform* target, float duration);
    // The end of a flight: back on the floor, no target, idle.
    void EndFlight();
    // A number as the log lines write it ("0.5", "3").
    static std::string Number(float value);

    bool _active = false;
    Ref<Rigidbody> _rb;
    Vector3 _targetPosition{0, 0, 0};

private:
    Rigidbody* Body();
    bool _bodyLooked = false;
};
