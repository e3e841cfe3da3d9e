#include <algorithm>
#include <map>

#include "PersistenceFixture.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelObjects.h"
#include "game/persistence/WorldFacts.h"

namespace {

using T = LevelObjectType;

// The catalogue asset, the table's slot column and the slot list must agree: a row naming a slot that
// does not exist would build nothing, and a slot no row names is never reached.
TEST_F(PersistenceTest, EverySlotBelongsToOneTypeRowAndBack) {
    const auto& slots = LevelObjects::SlotNames();
    std::map<std::string_view, int> named;
    for (const ObjectTypeInfo& row : ObjectTypeTable()) {
        if (row.slot.empty()) continue;
        EXPECT_NE(std::find(slots.begin(), slots.end(), row.slot), slots.end()) << row.name << " names " << row.slot;
        ++named[row.slot];
    }
    for (const std::string& slot : slots) {
        // The player is built from the builder's own template.
        const int want = slot == "_playerPrefab" ? 0 : 1;
        EXPECT_EQ(named[slot], want) << slot;
    }
}

// A copied catalogue answers from its own slots, not from those of the catalogue it was copied from.
TEST_F(PersistenceTest, CopiedCatalogueKeepsItsOwnSlots) {
    auto original = LevelObjects::FromText(R"({"_floorPrefab":"templates/A"})", "a.json");
    ASSERT_NE(original, nullptr);
    LevelObjects copy = *original;
    original.reset();
    ASSERT_NE(copy.GetPrefab(T::Floor), nullptr);
    EXPECT_EQ(copy.GetPrefab(T::Floor)->path(), "templates/A");
}

TEST_F(PersistenceTest, FloorLayerIsTheLayerAssetsFloor) {
    std::optional<std::string> text = Resources::ReadFile(Resources::AssetPath("layers.json"));
    ASSERT_TRUE(text);
    std::optional<Json::Value> layers = Json::Parse(*text);
    ASSERT_TRUE(layers);
    int floor = -1;
    for (const auto& layer : (*layers)["layers"])
        if (layer["name"] == "Floor") floor = layer["index"].get<int>();
    EXPECT_EQ(floor, WorldRooms::FloorLayer);
}

// The grid holds each marker where the list says, and the marker leads to a room's own place whose
// number is a real room.
TEST_F(PersistenceTest, MarkersLeadToTheirRoomsOwnPlace) {
    for (const TwoPlaceMarker& marker : WorldRooms::Markers()) {
        EXPECT_EQ(GameData::GetRoomNumber(marker.place), marker.value);
        const Vector2Int own = GameData::OwnPlaceOf(marker.place);
        EXPECT_EQ(own, marker.place + WorldRooms::MarkerToOwnPlace(marker.value));
        EXPECT_NE(own, marker.place);
        EXPECT_LT(GameData::GetRoomNumber(own), WorldRooms::FirstMarker);
        EXPECT_GT(GameData::GetRoomNumber(own), 0);
    }
    EXPECT_EQ(WorldRooms::MarkerToOwnPlace(58), Vector2Int(0, 0));
    // Every other place is its room's own place: in the grid, above it, or off it (no room).
    for (Vector2Int place : {Vector2Int{9, 3}, Vector2Int{11, 8}, Vector2Int{9, 9}, Vector2Int{-1, 2}, Vector2Int{12, 0}})
        EXPECT_EQ(GameData::OwnPlaceOf(place), place);
    EXPECT_EQ(GameData::GetRoomNumber(GameData::startCoordinates), WorldRooms::StartRoom);
}

}  // namespace
