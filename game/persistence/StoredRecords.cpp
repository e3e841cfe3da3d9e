/*
 * Turns stored JSON text into game records, refusing a damaged text and mending small faults. Each
 * reader hands its own check to ReadChecked, which limits the length, parses the text and runs the
 * check over the parsed record. The check changes the record in place and notes what it finds in a
 * Checker. A damage leaves the result with a reason and no record; otherwise the record moves out
 * together with its list of mends.
 */
#include "game/persistence/StoredRecords.h"

#include <algorithm>
#include <limits>

#include "engine/json/Json.h"
#include "game/persistence/Constants.h"

namespace {

// Collects the first damage and every mend of one record.
class Checker {
public:
    // Empty means undamaged, so the reason given to Damage must not be an empty text.
    std::string damage;
    std::vector<std::string> mends;

    // Damaged unless lo <= value <= hi.
    bool InRange(const std::string& field, long long value, long long lo, long long hi) {
        if (value >= lo && value <= hi) return true;
        Damage("\"" + field + "\" is out of range (" + std::to_string(value) + ", not " + std::to_string(lo) + " to " +
               std::to_string(hi) + ")");
        return false;
    }
    void Damage(std::string why) {
        // The first reason wins: when ReadPlayer finds two fields out of range, the earlier one is
        // reported.
        if (damage.empty()) damage = std::move(why);
    }
    void Mend(std::string what) { mends.push_back(std::move(what)); }
};

// The check is called with the record and a Checker, both open to change. Each early return leaves
// out.record empty, which is how a caller sees that the text was refused.
template <class T, class Check>
CheckedRecord<T> ReadChecked(std::string_view text, Check check) {
    CheckedRecord<T> out;
    // Tested before parsing, so an oversized text costs no parse. A text of exactly MaxTextBytes
    // (262144) still passes.
    if (text.size() > StoredRecords::MaxTextBytes) {
        out.damage = "is " + std::to_string(text.size()) + " bytes long, more than a record can be (" +
                     std::to_string(StoredRecords::MaxTextBytes) + ")";
        return out;
    }
    Json::ReadProblem problem;
    std::optional<T> record = Json::Read<T>(text, &problem);
    if (!record) {
        out.damage = "is not valid JSON of its record";
        return out;
    }
    // A record can come back with a problem noted beside it, so a filled record alone does not
    // prove that the text fitted.
    if (problem) {
        out.damage = problem.Describe();
        return out;
    }
    Checker checker;
    check(*record, checker);
    // Mends noted before the damage are dropped along with the record; a damaged result carries
    // only its reason.
    if (!checker.damage.empty()) {
        out.damage = std::move(checker.damage);
        return out;
    }
    out.record = std::move(record);
    out.mends = std::move(checker.mends);
    return out;
}

// A stored number cast to the enumeration can hold a value outside it, hence the test on the
// integer. None is 0 and passes here; a caller that cannot take it must refuse it itself.
bool IsObjectType(LevelObjectType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < LevelObjectTypeCount;
}

// A status is known when it has a name, so a new status needs its name before records holding it
// can be read.
bool IsDoorStatus(DoorStatus status) { return !DoorStatusName(status).empty(); }

// Room numbers have a level file name at most three digits long; anything else names no room.
constexpr int kLargestRoomNumber = 104;

// Repeats and the order of the remaining rooms are kept. For example {5, 0, 104, 105} becomes {5,
// 104} with one mend that says 2 values were dropped; a list without such values gives no mend.
void CheckRoomList(const char* field, std::vector<int32_t>& rooms, Checker& c) {
    const auto noRoom = [](int32_t room) { return room < 1 || room > kLargestRoomNumber; };
    const auto dropped = std::count_if(rooms.begin(), rooms.end(), noRoom);
    if (dropped == 0) return;
    rooms.erase(std::remove_if(rooms.begin(), rooms.end(), noRoom), rooms.end());
    c.Mend("dropped " + std::to_string(dropped) + " value(s) of \"" + field + "\" that name no room");
}

// The status is left out of the comparison, so an opened door still matches its locked entry in a
// new world. {1, 3}-{2, 3} and {2, 3}-{1, 3} are the same door.
bool SamePlaces(const DoorData& a, const DoorData& b) {
    const auto& p = a.roomsCoordinates;
    const auto& q = b.roomsCoordinates;
    return (p[0] == q[0] && p[1] == q[1]) || (p[0] == q[1] && p[1] == q[0]);
}

}  // namespace

CheckedRecord<PlayerData> StoredRecords::ReadPlayer(std::string_view text) {
    return ReadChecked<PlayerData>(text, [](PlayerData& p, Checker& c) {
        // The lower bound of 1 also protects the mend below, which copies MaxHealth into Health.
        c.InRange("MaxHealth", p.MaxHealth, 1, PlayerData::MaxMaxHealth);
        c.InRange("SwordType", p.SwordType, 0, PlayerData::MaxWeaponType);
        c.InRange("PistolType", p.PistolType, 0, PlayerData::MaxWeaponType);
        c.InRange("BombsType", p.BombsType, 0, PlayerData::MaxBombsType);
        c.InRange("WeaponColor", p.WeaponColor, 0, PlayerData::MaxWeaponColor);
        // Health can be judged only against a MaxHealth that has itself passed.
        if (!c.damage.empty()) return;
        // A living player is stored with at least 1 health, and never more than the maximum.
        if (p.Health > p.MaxHealth || p.Health < 1) {
            // The text is built before the assignment so that it names the old health. A health of
            // 0 goes up to the full maximum, not to 1.
            c.Mend("\"Health\" " + std::to_string(p.Health) + " set to \"MaxHealth\" " + std::to_string(p.MaxHealth));
            p.Health = p.MaxHealth;
        }
    });
}

// Works in two passes: an unknown type anywhere damages the whole inventory, and only then are the
// counts mended into a new list.
CheckedRecord<Inventory> StoredRecords::ReadInventory(std::string_view text) {
    return ReadChecked<Inventory>(text, [](Inventory& inventory, Checker& c) {
        std::vector<InventoryItem>& items = inventory.Collection;
        // Done for the whole list first, so an entry with a bad type damages the record even if
        // its count of 0 would have had it dropped.
        for (size_t i = 0; i < items.size(); ++i) {
            const int type = static_cast<int>(items[i].Type);
            if (!IsObjectType(items[i].Type) || items[i].Type == LevelObjectType::None) {
                c.Damage("\"Collection[" + std::to_string(i) + "].Type\" is " + std::to_string(type) + ", not an item");
                return;
            }
        }
        std::vector<InventoryItem> mended;
        for (const InventoryItem& item : items) {
            const std::string name(LevelObjectTypeName(item.Type));
            // Must come before the merge, or a negative count would lower that of an earlier
            // entry.
            if (item.Count < 1) {
                c.Mend("dropped " + name + " of count " + std::to_string(item.Count));
                continue;
            }
            // Keeps one entry a type, at the place of its first appearance: Bomb 2, SilverKey 1,
            // Bomb 3 gives Bomb 5, SilverKey 1, if MaxCount allows 5.
            auto same = std::find_if(mended.begin(), mended.end(), [&](const InventoryItem& m) { return m.Type == item.Type; });
            if (same != mended.end()) {
                // Both counts are at most MaxCount here, so the sum fits.
                same->Count = std::min(same->Count + std::min(item.Count, InventoryItem::MaxCount), InventoryItem::MaxCount);
                c.Mend("merged a second entry of " + name);
                continue;
            }
            // Lowered before it is stored, which keeps the counts in the new list within MaxCount,
            // as the sum above relies on.
            InventoryItem kept = item;
            if (kept.Count > InventoryItem::MaxCount) {
                c.Mend(name + " count " + std::to_string(kept.Count) + " lowered to " + std::to_string(InventoryItem::MaxCount));
                kept.Count = InventoryItem::MaxCount;
            }
            mended.push_back(kept);
        }
        items = std::move(mended);
    });
}

CheckedRecord<WorldFogData> StoredRecords::ReadWorldFog(std::string_view text) {
    return ReadChecked<WorldFogData>(text, [](WorldFogData& fog, Checker& c) {
        // With another length the entries cannot be matched to map places, so the record is
        // refused instead of being cut or padded.
        if (fog.world.size() != static_cast<size_t>(WorldFogData::PlacesCount))
            c.Damage("\"world\" holds " + std::to_string(fog.world.size()) + " map places instead of " +
                     std::to_string(WorldFogData::PlacesCount));
    });
}

// Damage is looked for first, in the version and the door statuses; then the room lists are
// mended, and last the doors, whose expected set depends on the version.
CheckedRecord<WorldData> StoredRecords::ReadWorld(std::string_view text) {
    return ReadChecked<WorldData>(text, [](WorldData& world, Checker& c) {
        // The upper bound is the largest value of the type, so only a negative version fails. A
        // record without the field has version 0 and passes.
        if (!c.InRange("Version", world.Version, 0, std::numeric_limits<int32_t>::max())) return;
        for (size_t i = 0; i < world.specialDoors.size(); ++i) {
            const DoorData& door = world.specialDoors[i];
            if (!IsDoorStatus(door.status)) {
                c.Damage("\"specialDoors[" + std::to_string(i) + "].status\" is " + std::to_string(static_cast<int>(door.status)) +
                         ", not a door status");
                return;
            }
        }
        CheckRoomList("activatedRooms", world.activatedRooms, c);
        CheckRoomList("activatedCollectables", world.activatedCollectables, c);
        if (world.Version > Constants::WORLD_VERSION) return;  // a later build's record: its doors are its own

        // A door given twice keeps its first entry, the one the game reads.
        std::vector<DoorData> doors;
        for (const DoorData& door : world.specialDoors) {
            // The first entry decides the status: an opened door followed by a locked entry for
            // the same places stays opened.
            if (std::any_of(doors.begin(), doors.end(), [&](const DoorData& d) { return SamePlaces(d, door); })) {
                c.Mend("dropped a second entry of the special door between (" + std::to_string(door.roomsCoordinates[0].x) + ", " +
                       std::to_string(door.roomsCoordinates[0].y) + ") and (" + std::to_string(door.roomsCoordinates[1].x) + ", " +
                       std::to_string(door.roomsCoordinates[1].y) + ")");
                continue;
            }
            doors.push_back(door);
        }
        // Never lose a special door: one missing comes back as a new world has it. Version 0 had every
        // door but the hidden one, which its upgrade adds.
        std::vector<DoorData> expected = WorldData::CreateNewWorld().specialDoors;
        // Leaves eleven of the twelve doors to look for. Otherwise the hidden door would be
        // restored here and reported as missing from a record that never had it.
        if (world.Version == 0)
            expected.erase(std::remove_if(expected.begin(), expected.end(),
                                          [](const DoorData& d) { return d.status == DoorStatus::Hidden; }),
                           expected.end());
        int restored = 0;
        // Only the places are compared, so a door the player has opened counts as present and is
        // not locked again. Restored doors go to the end of the list.
        for (const DoorData& door : expected)
            if (std::none_of(doors.begin(), doors.end(), [&](const DoorData& d) { return SamePlaces(d, door); })) {
                doors.push_back(door);
                ++restored;
            }
        if (restored > 0) c.Mend("restored " + std::to_string(restored) + " missing special door(s), locked");
        world.specialDoors = std::move(doors);
    });
}

// One unknown cell type damages the whole record; there are no mends here. Unlike in an inventory,
// a cell of type None is accepted.
CheckedRecord<LevelPlayerData> StoredRecords::ReadLevelPlayerData(std::string_view text) {
    return ReadChecked<LevelPlayerData>(text, [](LevelPlayerData& data, Checker& c) {
        for (size_t i = 0; i < data.cells.size(); ++i)
            if (!IsObjectType(data.cells[i].type)) {
                c.Damage("\"cells[" + std::to_string(i) + "].type\" is " + std::to_string(static_cast<int>(data.cells[i].type)) +
                         ", not an object type");
                return;
            }
    });
}
