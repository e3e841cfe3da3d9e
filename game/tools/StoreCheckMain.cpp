// Checks a settings store as the crash test leaves it. Usage: StoreCheck DATA_DIR. Exits 1 when a
// problem is found: the file damaged, a record that does not read clean (damaged or in need of a mend),
// or a change stored in part (a current room the game cannot build, or one entered through a door whose
// map place the stored fog has not seen: the room and the fog are one batch).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/StoredRecords.h"

namespace {

std::vector<std::string> g_problems;

void Problem(const std::string& what) { g_problems.push_back(what); }

template <class T>
std::optional<T> Check(const std::string& key, CheckedRecord<T> (*read)(std::string_view)) {
    const std::string text = SettingsStore::GetString(key);
    if (text.empty()) return std::nullopt;
    CheckedRecord<T> checked = read(text);
    if (!checked.record) Problem("\"" + key + "\" " + checked.damage);
    else if (!checked.mends.empty()) Problem("\"" + key + "\" needs a mend: " + checked.mends.front());
    return checked.record;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: StoreCheck DATA_DIR\n");
        return 2;
    }
    Debug::SetEcho(false);
    LogCapture log;
    if (!SettingsStore::Open(argv[1])) Problem("the store could not be opened as a file");
    if (!SettingsStore::CheckIntegrity()) Problem("the integrity check failed");

    Check("player-data", &StoredRecords::ReadPlayer);
    Check("inventory-data", &StoredRecords::ReadInventory);
    Check("world-data", &StoredRecords::ReadWorld);
    const std::optional<WorldFogData> fog = Check("world-fog-data", &StoredRecords::ReadWorldFog);
    for (int room = 1; room <= 104; ++room) Check("level-player-data-" + std::to_string(room), &StoredRecords::ReadLevelPlayerData);

    if (SettingsStore::HasKey("room-x") || SettingsStore::HasKey("room-y")) {
        const Vector2Int room{SettingsStore::GetInt("room-x", -1), SettingsStore::GetInt("room-y", -1)};
        const Vector2Int move{SettingsStore::GetInt("room-transition-x", 0), SettingsStore::GetInt("room-transition-y", 0)};
        const std::string place = "(" + std::to_string(room.x) + ", " + std::to_string(room.y) + ")";
        const int number = GameData::GetRoomNumber(room);
        if (!SettingsStore::HasKey("room-x") || !SettingsStore::HasKey("room-y") || !SettingsStore::HasKey("room-transition-x") ||
            !SettingsStore::HasKey("room-transition-y"))
            Problem("the current room is stored in part");
        else if (number <= 0 || number >= GameData::FirstMarker || !LevelLoader::Exists(number))
            Problem("the current room " + place + " cannot be built");
        else if (std::abs(move.x) > 2 || std::abs(move.y) > 2)
            Problem("the move direction is no move");
        // A move through a door opens the fog in the same batch (a restart after death does not).
        else if (move != Vector2Int{0, 0} && GameData::IsInsideGrid(room) &&
                 (!fog || !fog->world[static_cast<size_t>(room.x * GameData::WorldHeight + room.y)]))
            Problem("the current room " + place + " is stored without its opened fog");
    }
    for (const LogCapture::Line& line : log.Lines())
        if (line.level == LogLevel::Error) Problem("log: " + line.text);
    SettingsStore::Close();

    for (const std::string& p : g_problems) std::printf("%s: %s\n", argv[1], p.c_str());
    return g_problems.empty() ? 0 : 1;
}
