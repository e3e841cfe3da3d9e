// The player's bag of countable things, keyed by LevelObjectType: at most one entry per type, in the
// order the types were first added; an entry exists exactly while the item is held. One live
// inventory per game, loaded lazily from the settings store; every change is stored before it returns.
#pragma once

#include <memory>
#include <vector>

#include "game/persistence/PersistenceTypes.h"

class Inventory {
public:
    std::vector<InventoryItem> Collection;

    // The live inventory (not stored). Replaced in place, so a reference to it stays valid.
    static std::unique_ptr<Inventory> Instance;

    static Inventory& GetInstance();
    // The live inventory, loaded from the store if there is none yet.
    static Inventory& CheckInstance();
    // Loads the inventory from the store and makes it the live one.
    static Inventory& CreateInstance();
    static void FullReset();
    // Drops the live inventory without reading the store (tests).
    static void ClearStaticState();

    // Adds to the type's entry, or appends one; logs "<Type> count = <n>"; saves.
    void AddItem(LevelObjectType type, int count);
    // Sets the type's entry, or appends one; logs; saves.
    void SetItemsCount(LevelObjectType type, int count);
    bool HasItem(LevelObjectType type) const;
    // 0 when not held.
    int ItemCount(LevelObjectType type) const;
    // One unit less; the entry goes with its last unit. Nothing happens (or is stored) when not held.
    void UseItem(LevelObjectType type);
    void Save() const;

    template <class V>
    void Visit(V& v) {
        v.Field("Collection", Collection);
    }
    bool operator==(const Inventory&) const = default;

private:
    InventoryItem* Find(LevelObjectType type);
    const InventoryItem* Find(LevelObjectType type) const;
};
