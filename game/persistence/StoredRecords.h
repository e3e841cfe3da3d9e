// Reading the game's stored records (player, inventory, fog, world progress, a room's player cells)
// and checking them field by field. A record of the right JSON syntax can still be of the wrong shape:
// a field of the wrong type, out of its range, an array of the wrong length. Such a record is damaged,
// like invalid JSON. Where one field can be put right without losing the rest (a health above the
// maximum, a count of zero or below, a repeated entry), it is mended instead, and what was done is said.
// Pure functions of the text: the settings store and the log are GameData's business.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/Inventory.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/persistence/WorldData.h"

// What reading a stored text gave.
template <class T>
struct CheckedRecord {
    std::optional<T> record;     // nothing when damaged
    std::string damage;          // why it is damaged: "is not valid JSON of its record", "\"MaxHealth\" is out of range (-10)"
    std::vector<std::string> mends;  // what was put right, one entry a field
    bool Mended() const { return record && !mends.empty(); }
};

class StoredRecords {
public:
    // Stored texts longer than this are refused unread: the largest real record (a world progress after
    // long play, a room's cells) stays under a tenth of it.
    static constexpr size_t MaxTextBytes = 256 * 1024;

    static CheckedRecord<PlayerData> ReadPlayer(std::string_view text);
    static CheckedRecord<Inventory> ReadInventory(std::string_view text);
    static CheckedRecord<WorldFogData> ReadWorldFog(std::string_view text);
    // Checked before any version upgrade; a record of the current version (or of version 0) that lacks
    // special doors of its version gets them back, locked as in a new world.
    static CheckedRecord<WorldData> ReadWorld(std::string_view text);
    static CheckedRecord<LevelPlayerData> ReadLevelPlayerData(std::string_view text);
};
