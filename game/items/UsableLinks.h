// What the usable objects ask of components other subsystems own: the shooting range that a terminal
// starts and the ability that throws fish feed into the aquarium. Each of them implements its
// interface here, so a terminal or an aquarium works in a scene that lacks the other side (the use is
// then paid and recorded, and nothing starts).
#pragma once

#include "engine/core/Math.h"

// The room's shooting range, started by its terminal once the player has paid.
class IShootingRangeStarter {
public:
    virtual ~IShootingRangeStarter() = default;
    virtual void StartShooting() = 0;
};

// On the aquarium: throws one portion of feed from the player into the water.
class IFishFeedThrower {
public:
    virtual ~IFishFeedThrower() = default;
    virtual void Throw(const Vector3& from, const Vector3& to) = 0;
};

class UsableObjectController;

// Beside a usable object on the same scene object: hears each use after its action (what the editor
// would bind to the object's use, such as the support room's hidden floors).
class IUsableObjectUseListener {
public:
    virtual ~IUsableObjectUseListener() = default;
    virtual void OnUsed(UsableObjectController& usable) = 0;
};
