// Stored records of the right JSON syntax and the wrong shape: each is either damaged (one error line
// naming the key and the field, the text kept under "<key>.broken", the default record) or mended (one
// line saying what was put right, the original kept aside, the mended record stored once).
#include <functional>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/StoredRecords.h"
#include "game/persistence/WorldData.h"
#include "tests/game/persistence/PersistenceFixture.h"

namespace {

// Gives the specialDoors array as JSON text for pasting into a hand-written record. The world is
// written whole, then the piece from the first '[' to the ']' before activatedRooms is cut out;
// the + 1 keeps that closing bracket. A change in the order of the written fields breaks the cut.
std::string Doors(const std::vector<DoorData>& doors) {
    WorldData world;
    world.specialDoors = doors;
    const std::string text = Json::Write(world);
    return text.substr(text.find('['), text.find("],\"activatedRooms\"") - text.find('[') + 1);
}

// Builds a fog record with a chosen number of places, all false. A comma goes in front of every
// value but the first, so FogOf(2) gives {"world":[false,false]}; 95 is one place short of what a
// record must hold.
std::string FogOf(int places) {
    std::string text = "{\"world\":[";
    for (int i = 0; i < places; ++i) text += i ? ",false" : "false";
    return text + "]}";
}

int CountOf(LevelObjectType type) { return Inventory::CreateInstance().ItemCount(type); }

// One row of the table: text is stored under key, check reads it, and line must turn up in the
// resulting error. With mended set, the loop also wants the stored text changed and a second read
// without errors.
struct ShapeCase {
    const char* key;
    std::string text;
    const char* line;  // a fragment of the one error line
    bool mended;
    std::function<void()> check;  // reads the record the way the game does
};

TEST_F(PersistenceTest, DamagedRecordShapesAreKeptAsideNamedAndDefaultedOrMended) {
    // The lists come from a new world's twelve doors. elevenDoors lacks the last, the hidden one.
    // tenDoors lacks the last two, which in a version 0 record means one real loss, since the
    // hidden door arrives with the upgrade.
    std::vector<DoorData> newDoors = WorldData::CreateNewWorld().specialDoors;
    std::vector<DoorData> elevenDoors(newDoors.begin(), newDoors.end() - 1);
    std::vector<DoorData> tenDoors(newDoors.begin(), newDoors.end() - 2);
    std::vector<DoorData> twice = newDoors;
    // The extra entry differs from door 0 in status as well as in order. The world must come out
    // equal to a new one, so the first entry wins and door 0 stays BombLocked rather than Opened.
    twice.push_back({{2, 3}, {1, 3}, DoorStatus::Opened});  // door 0 again, its places the other way round
    const auto defaultPlayer = [] { EXPECT_EQ(GameData::GetPlayer(), GameData::GetDefaultPlayer()); };
    const auto newWorld = [] {
        WorldData world = GameData::LoadOrCreateWorld();
        EXPECT_EQ(world.specialDoors, WorldData::CreateNewWorld().specialDoors) << "no special door is ever dropped";
        EXPECT_EQ(world.Version, 1);
    };
    const std::vector<ShapeCase> cases = {
        // Damaged.
        {"player-data", R"({"Health":"7","MaxHealth":10})", "\"Health\" has the wrong type", false, defaultPlayer},
        {"player-data", R"({"Health":-5,"MaxHealth":-10})", "\"MaxHealth\" is out of range (-10, not 1 to 1000)", false, defaultPlayer},
        {"player-data", R"({"MaxHealth":10000000000})", "\"MaxHealth\" is out of range", false, defaultPlayer},
        {"player-data", R"({"Health":5,"SwordType":7})", "\"SwordType\" is out of range", false, defaultPlayer},
        {"player-data", R"({"Health":5,"WeaponColor":null})", "\"WeaponColor\" has the wrong type", false, defaultPlayer},
        {"inventory-data", R"({"Collection":[{"Type":36,"Count":2},{"Type":9999,"Count":1}]})", "\"Collection[1].Type\" is 9999, not an item",
         false, [] { EXPECT_TRUE(Inventory::CreateInstance().Collection.empty()); }},
        {"inventory-data", R"({"Collection":{"Type":36,"Count":2}})", "\"Collection\" has the wrong type", false,
         [] { EXPECT_TRUE(Inventory::CreateInstance().Collection.empty()); }},
        {"inventory-data", R"({"Collection":[{"Type":36,"Count":2.5}]})", "\"Collection[0].Count\" has the wrong type", false,
         [] { EXPECT_TRUE(Inventory::CreateInstance().Collection.empty()); }},
        {"world-fog-data", FogOf(95), "holds 95 map places instead of 96", false,
         [] { EXPECT_EQ(GameData::GetWorldFog(), WorldFogData{}); }},
        {"world-fog-data", R"({"world":[true,1]})", "\"world[1]\" has the wrong type", false,
         [] { EXPECT_EQ(GameData::GetWorldFog(), WorldFogData{}); }},
        {"world-data", R"({"specialDoors":"none","activatedRooms":[41],"Version":1})", "\"specialDoors\" has the wrong type", false, newWorld},
        {"world-data", R"({"specialDoors":[],"activatedRooms":[41],"Version":"1"})", "\"Version\" has the wrong type", false, newWorld},
        {"world-data", R"({"specialDoors":[{"roomsCoordinates":[{"x":1,"y":3}],"status":4}],"Version":1})",
         "\"specialDoors[0].roomsCoordinates\" has the wrong length", false, newWorld},
        {"world-data", R"({"specialDoors":[{"roomsCoordinates":[{"x":1,"y":3},{"x":2,"y":3}],"status":9}],"Version":1})",
         "\"specialDoors[0].status\" is 9, not a door status", false, newWorld},
        {"world-data", R"({"Version":-1})", "\"Version\" is out of range", false, newWorld},
        {"level-player-data-12", R"({"cells":[{"type":7,"rotation":0},{"type":500,"rotation":0}]})",
         "\"cells[1].type\" is 500, not an object type", false, [] { EXPECT_FALSE(GameData::LoadLevelPlayerData(12)); }},
        {"level-player-data-12", std::string(StoredRecords::MaxTextBytes + 1, ' '), "more than a record can be", false,
         [] { EXPECT_FALSE(GameData::LoadLevelPlayerData(12)); }},
        // Mended.
        {"player-data", R"({"Health":12,"MaxHealth":10,"SwordType":2})", "\"Health\" 12 set to \"MaxHealth\" 10", true,
         [] {
             // Mending touches the bad field alone: Health 12 is over MaxHealth 10 and becomes 10,
             // while SwordType 2 survives. In the next row a negative Health goes to MaxHealth as
             // well, -5 to 12, not to 0.
             const PlayerData player = GameData::GetPlayer();
             EXPECT_EQ(player.Health, 10);
             EXPECT_EQ(player.SwordType, 2);
         }},
        {"player-data", R"({"Health":-5,"MaxHealth":12})", "\"Health\" -5 set to \"MaxHealth\" 12", true,
         [] { EXPECT_EQ(GameData::GetPlayer().Health, 12); }},
        {"inventory-data",
         R"({"Collection":[{"Type":36,"Count":3},{"Type":3,"Count":-1},{"Type":36,"Count":2},{"Type":38,"Count":2147483647}]})",
         "dropped SilverKey of count -1; merged a second entry of Bomb; MedicalKit count 2147483647 lowered to 9999", true,
         [] {
             // Three repairs share one error line. The bomb entries of 3 and 2 merge to 5, the key
             // of count -1 disappears, and the kit count of 2147483647 comes down to MaxCount,
             // 9999.
             EXPECT_EQ(CountOf(LevelObjectType::Bomb), 5);
             EXPECT_FALSE(Inventory::GetInstance().HasItem(LevelObjectType::SilverKey));
             EXPECT_EQ(CountOf(LevelObjectType::MedicalKit), InventoryItem::MaxCount);
         }},
        {"world-data", R"({"specialDoors":)" + Doors(elevenDoors) + R"(,"activatedRooms":[41,-3,9999],"Version":1})",
         "dropped 2 value(s) of \"activatedRooms\" that name no room; restored 1 missing special door(s), locked", true,
         [] {
             WorldData world = GameData::LoadOrCreateWorld();
             EXPECT_EQ(world.specialDoors, WorldData::CreateNewWorld().specialDoors);
             EXPECT_EQ(world.activatedRooms, std::vector<int32_t>{41});
         }},
        {"world-data", R"({"specialDoors":)" + Doors(twice) + R"(,"Version":1})", "dropped a second entry of the special door between (2, 3) and (1, 3)",
         true, [] { EXPECT_EQ(GameData::LoadOrCreateWorld().specialDoors, WorldData::CreateNewWorld().specialDoors); }},
        // An older build's record that lost a door: the door comes back, then the upgrade adds the hidden one.
        {"world-data", R"({"specialDoors":)" + Doors(tenDoors) + R"(,"Version":0})", "restored 1 missing special door(s)", true,
         [] {
             // The list must equal a new world's in order too, so the restored door takes the
             // eleventh place before the upgrade appends the hidden one as the twelfth.
             WorldData world = GameData::LoadOrCreateWorld();
             EXPECT_EQ(world.specialDoors, WorldData::CreateNewWorld().specialDoors);
             EXPECT_EQ(world.Version, 1);
         }},
    };
    // The rows share one fixture, so each starts by dropping the cached objects and emptying the
    // store; otherwise a check could be answered by an object loaded for the row before.
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        GameData::ClearStaticState();
        SettingsStore::DeleteAll();
        SettingsStore::SetString(c.key, c.text);
        LogCapture log;
        c.check();
        // One error line per row, however many faults the record has, and though some checks read
        // the inventory more than once.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsError(c.line)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_TRUE(log.ContainsError(std::string("\"") + c.key + "\""));
        EXPECT_EQ(SettingsStore::GetString(std::string(c.key) + ".broken"), c.text) << "the original is kept aside";
        if (c.mended) {
            EXPECT_NE(SettingsStore::GetString(c.key), c.text) << "the mended record is stored";
            log.Clear();
            // Dropping the cached objects again makes the second check load the stored text;
            // without it the answer could come from memory and prove nothing about what was
            // stored.
            GameData::ClearStaticState();
            c.check();
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << "stored mended, it reads clean";
        }
    }
}

// Integers from the store never overflow the arithmetic done on them.
TEST_F(PersistenceTest, StoredCountsAtTheLimitOfTheirTypeAreBoundedBeforeArithmetic) {
    // The stored value is the largest int, so adding 100 to it unbounded would overflow. GetData
    // lowers it to MaxDataValue first, and the sum reads back as MaxDataValue too.
    SettingsStore::SetInt("Coins", 2147483647);
    LogCapture log;
    EXPECT_EQ(GameData::GetData(DataKey::Coins), MaxDataValue);
    EXPECT_TRUE(log.ContainsError("\"Coins\" is out of range (2147483647"));
    GameData::SetData(DataKey::Coins, GameData::GetData(DataKey::Coins) + 100);
    EXPECT_EQ(GameData::GetData(DataKey::Coins), MaxDataValue);
    SettingsStore::SetInt("StorylineProgress", -2147483647 - 1);
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 0);

    Inventory& inventory = Inventory::GetInstance();
    // The stack starts full, so 9999 plus 2147483647 would overflow if simply summed. The log is
    // cleared between the two adds, so the line looked for below must come from the second.
    inventory.AddItem(LevelObjectType::Bomb, InventoryItem::MaxCount);
    log.Clear();
    inventory.AddItem(LevelObjectType::Bomb, 2147483647);
    EXPECT_EQ(inventory.ItemCount(LevelObjectType::Bomb), InventoryItem::MaxCount);
    EXPECT_TRUE(log.ContainsError("more than the inventory holds"));
}

}  // namespace
