// How an attack ability aims its projectile. Stored as an integer in templates.
#pragma once

enum class AttackType : int {
    ForwardVector = 0,             // along the attacker's forward direction
    VectorToTargetHorizontal = 1,  // toward the target, flattened
    AutoFollowToTarget = 2,        // homing on the target
    RandomPosition = 3,            // lobbed to a random point of the floor
    TargetPosition = 4,            // lobbed to where the target stands
    FakeRandomPosition = 5,        // lobbed to a random point, half of the time near the target
    VectorToTarget = 6,            // toward the target in 3D
    SpecialVector = 7,             // along the direction given with the attack
    TripleVectorToTarget = 8,      // a fan of five toward the target
    BombThrow = 9,                 // thrown with an impulse along the given direction
};
