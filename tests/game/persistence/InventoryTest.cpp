/*
 * Checks that the inventory in memory and its inventory-data text stay in step. Changes go through
 * AddItem, SetItemsCount and UseItem, each of which stores the whole collection, while reading
 * back happens when the instance is created. The stored Type is the number of the item's type: 3
 * for SilverKey, 36 for Bomb, 42 for GoldKey.
 */
#include "PersistenceFixture.h"
#include "game/persistence/Inventory.h"

namespace {

using T = LevelObjectType;

TEST_F(PersistenceTest, InventoryKeepsFirstAddedOrderAndStoresEveryChange) {
    Inventory& inventory = Inventory::GetInstance();
    LogCapture log;
    inventory.AddItem(T::SilverKey, 1);
    EXPECT_TRUE(log.Contains("SilverKey count = 1"));
    EXPECT_TRUE(log.Contains("Saving inventory. {\"Collection\":[{\"Type\":3,\"Count\":1}]}"));
    inventory.AddItem(T::Bomb, 10);
    EXPECT_TRUE(log.Contains("Bomb count = 10"));
    inventory.AddItem(T::SilverKey, 1);
    EXPECT_TRUE(log.Contains("SilverKey count = 2"));
    EXPECT_EQ(SettingsStore::GetString("inventory-data"), R"({"Collection":[{"Type":3,"Count":2},{"Type":36,"Count":10}]})");

    // Sets the count instead of adding to it: 10 bombs become 30, not 40. A type not held yet,
    // like GoldKey, gets a new entry at the end.
    inventory.SetItemsCount(T::Bomb, 30);
    inventory.SetItemsCount(T::GoldKey, 1);
    EXPECT_EQ(inventory.Collection, (std::vector<InventoryItem>{{T::SilverKey, 2}, {T::Bomb, 30}, {T::GoldKey, 1}}));

    inventory.UseItem(T::SilverKey);
    EXPECT_EQ(inventory.ItemCount(T::SilverKey), 1);
    inventory.UseItem(T::SilverKey);  // the last one takes the entry with it; the others keep their order
    EXPECT_FALSE(inventory.HasItem(T::SilverKey));
    EXPECT_EQ(inventory.ItemCount(T::SilverKey), 0);
    EXPECT_EQ(SettingsStore::GetString("inventory-data"), R"({"Collection":[{"Type":36,"Count":30},{"Type":42,"Count":1}]})");

    log.Clear();
    // The planted text is no valid inventory, so any save would visibly replace it.
    SettingsStore::SetString("inventory-data", "sentinel");
    inventory.UseItem(T::MedicalKit);  // not held: nothing changes, nothing is written
    EXPECT_EQ(SettingsStore::GetString("inventory-data"), "sentinel");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PersistenceTest, InventoryIsReadFromTheStoreOnlyByCreateInstance) {
    SettingsStore::SetString("inventory-data", R"({"Collection":[{"Type":3,"Count":2},{"Type":36,"Count":10}]})");
    Inventory& inventory = Inventory::GetInstance();
    EXPECT_EQ(inventory.ItemCount(T::Bomb), 10);
    EXPECT_EQ(inventory.Collection.front(), InventoryItem(T::SilverKey, 2));

    SettingsStore::DeleteAll();
    EXPECT_EQ(Inventory::GetInstance().ItemCount(T::Bomb), 10);  // still the one in memory
    // Creating again reloads into the same object, so references taken earlier stay valid and show
    // the new content.
    EXPECT_EQ(&Inventory::CreateInstance(), &inventory);
    EXPECT_TRUE(inventory.Collection.empty());

    SettingsStore::SetString("inventory-data", R"({"other":1})");  // no Collection: empty
    Inventory::FullReset();
    EXPECT_TRUE(inventory.Collection.empty());
}

}  // namespace
