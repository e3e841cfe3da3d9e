// Every change of several keys is one commit: the store is stopped at each statement of the change's
// commit in turn (an injected failure, as a full disk gives), the process "dies" (the kept writes are
// dropped with the store), and the file must hold exactly the state before the change. Without the
// stop, and at the next checkpoint after one, it holds all of the change.
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"
#include "tests/game/persistence/PersistenceFixture.h"

namespace {

const std::vector<std::string> kIntKeys = {"room-x", "room-y", "room-transition-x", "room-transition-y", "Coins"};
const std::vector<std::string> kTextKeys = {"player-data", "world-fog-data", "inventory-data", "world-data"};

// What the file holds under the keys a change can touch.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    for (const auto& key : kIntKeys)
        out[key] = SettingsStore::HasKey(key) ? std::to_string(SettingsStore::GetInt(key, -999)) : "<absent>";
    for (const auto& key : kTextKeys) out[key] = SettingsStore::HasKey(key) ? SettingsStore::GetString(key) : "<absent>";
    return out;
}

struct BatchCase {
    const char* name;
    std::function<void()> setUp;   // the state before, stored
    std::function<void()> change;  // what the game does
    int keys;                      // keys the change writes
};

class SaveBatchTest : public PersistenceTest {
protected:
    void Reopen() {
        GameData::ClearStaticState();
        SettingsStore::Close();
        ASSERT_TRUE(SettingsStore::Open(dir / "store"));
        GameData::ClearStaticState();
    }
    void Fresh(const BatchCase& c) {
        GameData::ClearStaticState();
        SettingsStore::DeleteAll();
        c.setUp();
        Reopen();
    }
};

TEST_F(SaveBatchTest, EveryMultiKeyChangeIsStoredWholeOrNotAtAll) {
    const std::string v0World =
        R"({"specialDoors":[],"activatedRooms":[],"activatedCollectables":[57],"Version":0})";
    const std::vector<BatchCase> cases = {
        {"a move through a door with the player's health",
         [] { SettingsStore::SetString("player-data", R"({"Health":9,"MaxHealth":10})"); },
         [] {
             GameData::SaveTogether([] {
                 GameData::SetNewRoom({3, 1}, false);
                 PlayerData player = GameData::GetPlayer();
                 player.Health = 4;
                 GameData::SavePlayer(player);
             });
         },
         6},
        {"a teleport onto the lower half of room 58",
         [] {
             SettingsStore::SetInt("room-x", 5);
             SettingsStore::SetInt("room-y", 4);
         },
         [] { GameData::SetNewRoom({9, 3}, true); }, 5},
        {"a restart after death", [] { SettingsStore::SetInt("room-x", 7); SettingsStore::SetString("player-data", R"({"Health":3})"); },
         [] { GameData::RestarAfterDeath(); }, 5},
        {"the world upgrade that gives the rocket boots", [v0World] { SettingsStore::SetString("world-data", v0World); },
         [] { WorldData::GetWorld(); }, 2},
        {"a purchase: parts paid, an item added",
         [] { SettingsStore::SetInt("Coins", 30); },
         [] {
             GameData::SaveTogether([] {
                 GameData::SetData(DataKey::Coins, GameData::GetData(DataKey::Coins) - 25);
                 Inventory::GetInstance().AddItem(LevelObjectType::Bomb, 1);
             });
         },
         2},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c);
        const auto before = Snapshot();
        c.change();
        const auto after = Snapshot();
        ASSERT_NE(before, after);

        int statements = 0;
        for (int failAt = 0;; ++failAt) {
            SCOPED_TRACE(failAt);
            ASSERT_LT(failAt, 40);
            Fresh(c);
            SettingsStore::FailWritesForTesting(failAt);
            c.change();
            const bool stopped = SettingsStore::PendingWriteCount() > 0;
            if (stopped) {
                EXPECT_EQ(Snapshot(), after) << "the game reads the whole change while it waits";
            }
            Reopen();  // the kept writes die with the process
            SettingsStore::FailWritesForTesting(-1);
            if (!stopped) {
                EXPECT_EQ(Snapshot(), after);
                statements = failAt;
                break;
            }
            EXPECT_EQ(Snapshot(), before) << "a stopped change leaves none of itself";
        }
        EXPECT_EQ(statements, c.keys + 2) << "one transaction: BEGIN, the keys, COMMIT";

        // Stopped, then retried at the next checkpoint: all of it.
        Fresh(c);
        SettingsStore::FailWritesForTesting(1);
        c.change();
        SettingsStore::FailWritesForTesting(-1);
        SettingsStore::Save();
        Reopen();
        EXPECT_EQ(Snapshot(), after);
    }
}

}  // namespace
