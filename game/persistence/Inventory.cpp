/*
 * Keeps one in-memory inventory, loaded from the settings store through GameData on first access.
 * A change looks up the entry by type, edits Collection and then writes the whole inventory back,
 * so callers need no save call of their own. The methods here append an entry only after Find
 * fails, so they never give a type a second one.
 */
#include "game/persistence/Inventory.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/persistence/GameData.h"

std::unique_ptr<Inventory> Inventory::Instance;

Inventory& Inventory::GetInstance() { return CheckInstance(); }

Inventory& Inventory::CheckInstance() { return Instance ? *Instance : CreateInstance(); }

// Assigns into an existing object instead of replacing it, so references handed out by GetInstance
// stay valid across a reload, as in GameData::FullResetGameData.
Inventory& Inventory::CreateInstance() {
    Inventory loaded = GameData::GetInventory();
    if (Instance)
        *Instance = std::move(loaded);
    else
        Instance = std::make_unique<Inventory>(std::move(loaded));
    return *Instance;
}

void Inventory::FullReset() { CreateInstance(); }

// Destroys the object, so references taken earlier dangle; the next GetInstance loads from the
// store again.
void Inventory::ClearStaticState() { Instance.reset(); }

InventoryItem* Inventory::Find(LevelObjectType type) {
    auto it = std::find_if(Collection.begin(), Collection.end(), [type](const InventoryItem& i) { return i.Type == type; });
    return it == Collection.end() ? nullptr : &*it;
}

const InventoryItem* Inventory::Find(LevelObjectType type) const { return const_cast<Inventory*>(this)->Find(type); }

void Inventory::AddItem(LevelObjectType type, int count) {
    InventoryItem* item = Find(type);
    // Counts stay within MaxCount, so the sum of two can never overflow.
    const auto bounded = [type](long long total) {
        if (total <= InventoryItem::MaxCount) return static_cast<int32_t>(total);
        Debug::LogError("Inventory: " + std::string(LevelObjectTypeName(type)) + " count " + std::to_string(total) +
                        " is more than the inventory holds; kept at " + std::to_string(InventoryItem::MaxCount));
        return InventoryItem::MaxCount;
    };
    if (item)
        item->Count = bounded(static_cast<long long>(item->Count) + count);
    else
        item = &Collection.emplace_back(type, bounded(count));
    Debug::LogDebug(std::string(LevelObjectTypeName(type)) + " count = " + std::to_string(item->Count));
    Save();
}

void Inventory::SetItemsCount(LevelObjectType type, int count) {
    InventoryItem* item = Find(type);
    if (item)
        item->Count = count;
    else
        item = &Collection.emplace_back(type, count);
    Debug::LogDebug(std::string(LevelObjectTypeName(type)) + " count = " + std::to_string(item->Count));
    Save();
}

bool Inventory::HasItem(LevelObjectType type) const { return Find(type) != nullptr; }

int Inventory::ItemCount(LevelObjectType type) const {
    const InventoryItem* item = Find(type);
    return item ? item->Count : 0;
}

void Inventory::UseItem(LevelObjectType type) {
    InventoryItem* item = Find(type);
    if (!item) return;
    // The last item takes its entry with it, because HasItem tests for the entry and not its
    // count: a count of 2 becomes 1, and the next use erases the entry.
    if (item->Count >= 2)
        --item->Count;
    else
        Collection.erase(Collection.begin() + (item - Collection.data()));
    Save();
}

void Inventory::Save() const { GameData::SaveInventory(*this); }
