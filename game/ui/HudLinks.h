// What the HUD asks of the components it drives but does not own: the player, the usable-objects
// detector and the map menu. Each of them implements its interface here, so the HUD builds and runs in
// a scene that lacks any of them (a button whose target is missing does nothing).
#pragma once

// The player's actions behind the melee and jump buttons. Safe to call at any time: the player attacks
// or jumps only when it can.
class IHudPlayer {
public:
    virtual ~IHudPlayer() = default;
    virtual void MeleeAttack() = 0;
    virtual void Jump() = 0;
};

// The detector of the usable object the player stands at; behind the use and buy buttons.
class IHudUsableObjectsDetector {
public:
    virtual ~IHudUsableObjectsDetector() = default;
    virtual void UseCurrentObject() = 0;
};

// The map menu: the HUD chooses viewing or teleport mode before it opens the map, which reads the mode
// when it becomes active.
class IHudMapMenu {
public:
    virtual ~IHudMapMenu() = default;
    virtual void SetTeleportation(bool teleportation) = 0;
};
