// What Use does for each usable type that is not a chest: its condition (met and refused), its price,
// its message, its sound and what it leaves in the store. One object of the type is used directly; the
// detector's part (which object is current, one use a frame) is tested beside it.
#include "UsableFixture.h"

#include <functional>

#include "game/combat/DamageableObject.h"
#include "game/items/BridgeController.h"
#include "game/items/LiftController.h"
#include "game/items/UsableLinks.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/items/UsableObjectController.h"
#include "game/rooms/PlayerSaver.h"
#include "game/ui/MapMenuController.h"

namespace {

using T = LevelObjectType;

// Stands in for the shooting range of the room.
class RecordingRange : public Component, public IShootingRangeStarter {
public:
    int started = 0;
    void StartShooting() override { ++started; }
};

// Table-driven tests: a row names the store before the use, the message and sound expected, and
// the store after it; Run plays one row from a full reset, so rows don't inherit game data from
// each other.
class UseTableTest : public UsableObjectsTest {
protected:
    // Names the one message panel that must be open after the use; Run checks that the other two
    // are closed.
    enum class Shown { Nothing, Small, Medium, Big };
    // None means the play count did not move, Error that the error sound was the last one, and
    // Other that something played and the last sound was not the error.
    enum class Sound { None, Error, Other };

    // Rows are filled in by position, so the order of these fields matters. The functions capture
    // locals of the test by reference, so a row must not outlive the test that built it.
    struct Case {
        const char* what;
        T type;
        int price;
        std::function<void()> arrange;  // the store before the use
        Shown shown;
        std::string text;  // the message shown, localised
        Sound sound;
        std::function<void()> check;  // the store after the use
    };

    static std::string L(const char* term) { return Localization::Get(term); }
    // Builds the refusal text a shop shows, swapping the nine characters of "{[PRICE]}" for the
    // number. If the mark were missing, find would give npos and replace would throw.
    static std::string Price(int price) {
        std::string text = L("NotEnoughGears");
        return text.replace(text.find("{[PRICE]}"), 9, std::to_string(price));
    }
    Inventory& inventory() const { return Inventory::GetInstance(); }
    DamageableObject* health() const { return player->GetComponent<DamageableObject>(); }
    // False both when there is no map menu and when it exists but is hidden.
    bool MapOpen() const {
        auto* map = FindObjectOfType<MapMenuController>();
        return map && map->gameObject()->activeInHierarchy();
    }

    void CloseMessages() {
        messages->HideSmallMessage();
        messages->HideMediumMessage();
        messages->CloseBigMessage();
        // Comes last so that the game runs again whichever popups the row opened; the next row
        // steps frames and needs the clock moving.
        Time::SetTimeScale(1);
    }

    // Plays one row on a bare object that has no collider. The detector never sees it, so the
    // result depends on Use alone.
    void Run(const Case& c) {
        SCOPED_TRACE(c.what);
        GameData::FullResetGameData();
        // The live component keeps its own health apart from the stored data, so the reset above
        // does not bring it back to 10 of 10.
        player->GetComponent<DamageableObject>()->Setup(10, 10);
        // Must follow the two resets, which would otherwise wipe out what the row sets up.
        c.arrange();
        GameObject* go = GameObject::Create(c.what);
        auto* usable = go->AddComponent<UsableObjectController>();
        usable->Type = c.type;
        usable->Price = c.price;
        h->StepFrame();
        // Counted only after the setup frame, so sounds made by arranging the row or by closing
        // the previous row's messages are not taken for the use's own.
        const int played = sounds()->playedCount();

        usable->Use();
        h->StepFrame();

        EXPECT_EQ(SmallShown(), c.shown == Shown::Small);
        EXPECT_EQ(messages->IsMediumMessageShown(), c.shown == Shown::Medium);
        EXPECT_EQ(messages->IsBigMessageShown(), c.shown == Shown::Big);
        // Reads the panel the row expects to be open; a row that expects no message skips the
        // panels and compares with an empty string.
        const std::string shownText = c.shown == Shown::Small    ? SmallText()
                                      : c.shown == Shown::Medium ? MediumText()
                                      : c.shown == Shown::Big    ? BigText()
                                                                 : std::string();
        EXPECT_EQ(shownText, c.text);
        switch (c.sound) {
            case Sound::None:
                EXPECT_EQ(sounds()->playedCount(), played);
                break;
            case Sound::Error:
                EXPECT_EQ(sounds()->lastPlayed(), "sounds/effects/Error");
                break;
            case Sound::Other:
                EXPECT_GT(sounds()->playedCount(), played);
                EXPECT_NE(sounds()->lastPlayed(), "sounds/effects/Error");
                break;
        }
        // Runs before the messages are closed, so a row can still look at the pause and at the
        // popup's headers.
        c.check();
        CloseMessages();
        Destroy(go);
        h->StepFrame();
    }
};

// Both limits are tried at their edges: 25 coins buy a 25-coin kit and 24 do not. The bound is
// checked before the price, so a player who already has a kit and no coins is told about the kit,
// not the price.
TEST_F(UseTableTest, ShopsSellWithinTheirBoundAndForTheirPrice) {
    auto coins = [] { return GameData::GetData(DataKey::Coins); };
    auto setCoins = [](int n) { GameData::SetData(DataKey::Coins, n); };
    const Case cases[] = {
        {"medical kit for exactly its price", T::MedicineShop, 25, [&] { setCoins(25); }, Shown::Small, L("YouGotMedicalKit"),
         Sound::Other,
         [&] {
             EXPECT_EQ(coins(), 0);
             EXPECT_EQ(inventory().ItemCount(T::MedicalKit), 1);
             EXPECT_TRUE(Active("Main/MedicalKitIcon"));
         }},
        {"a second kit is refused before the price", T::MedicineShop, 25,
         [&] { inventory().AddItem(T::MedicalKit, 1); }, Shown::Small, L("YouFullOfMedicalKit"), Sound::Error,
         [&] { EXPECT_EQ(inventory().ItemCount(T::MedicalKit), 1); }},
        {"a kit short of parts", T::MedicineShop, 25, [&] { setCoins(24); }, Shown::Small, Price(25), Sound::Error,
         [&] {
             EXPECT_EQ(coins(), 24);
             EXPECT_FALSE(inventory().HasItem(T::MedicalKit));
         }},
        {"first bombs: 7 filled to 10, the story moves on", T::BombShop, 15,
         [&] {
             // 20 coins less the price of 15 leave 5. The 7 bombs go up to the bound of 10, so a
             // purchase fills the bag and does not add a fixed number.
             setCoins(20);
             inventory().SetItemsCount(T::Bomb, 7);
         },
         Shown::Small, L("YouGotBombs"), Sound::Other,
         [&] {
             EXPECT_EQ(coins(), 5);
             EXPECT_EQ(inventory().ItemCount(T::Bomb), GameData::MaxBombsCountWithoutBackpack);
             // The first purchase moves the story to 2. The backpack row below starts at 3 and
             // must stay there, so buying bombs never sets the story back.
             EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 2);
             EXPECT_EQ(GameData::GetPlayer().BombsType, 1);
             EXPECT_EQ(GameData::GetData(DataKey::BombClickMeButtonAnimation), 1);
             EXPECT_TRUE(Active("Main/BombJoystick"));
         }},
        {"ten bombs without a backpack is full", T::BombShop, 15,
         [&] {
             // There are enough coins here, so the refusal comes from the full bag alone, and the
             // 20 coins must remain.
             setCoins(20);
             inventory().SetItemsCount(T::Bomb, 10);
         },
         Shown::Small, L("YouFullOfBombs"), Sound::Error, [&] { EXPECT_EQ(coins(), 20); }},
        {"the backpack holds thirty; a later purchase leaves the story alone", T::BombShop, 15,
         [&] {
             // The same 10 bombs that were refused in the row above are now below the bound,
             // because the backpack raises it to 30.
             setCoins(15);
             inventory().SetItemsCount(T::Bomb, 10);
             inventory().AddItem(T::Backpack, 1);
             GameData::SetData(DataKey::StorylineProgress, 3);
         },
         Shown::Small, L("YouGotBombs"), Sound::Other,
         [&] {
             EXPECT_EQ(coins(), 0);
             EXPECT_EQ(inventory().ItemCount(T::Bomb), GameData::MaxBombsCountWithBackpack);
             EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 3);
         }},
        {"the third heart", T::HeartsShop, 75,
         [&] {
             // The inventory count of HeartsShop serves as the number of hearts bought. Two are
             // already counted, so this purchase is the third and last allowed.
             setCoins(80);
             inventory().AddItem(T::HeartsShop, 2);
         },
         Shown::Medium, L("MaximumHealthIncreased"), Sound::Other,
         [&] {
             EXPECT_EQ(coins(), 5);
             EXPECT_EQ(inventory().ItemCount(T::HeartsShop), 3);
             // Goes from 10 to 11, not to 13: the two hearts added while arranging only raise the
             // counter, and the maximum grows by the purchase itself.
             EXPECT_EQ(GameData::GetPlayer().MaxHealth, 11);
             EXPECT_EQ(health()->GetMaxHealth(), 11);
         }},
        {"the fourth heart", T::HeartsShop, 75,
         [&] {
             // 80 coins would cover the price of 75, so only the bound of three can refuse this
             // one.
             setCoins(80);
             inventory().AddItem(T::HeartsShop, 3);
         },
         Shown::Small, L("BoughtAllHearts"), Sound::Error,
         [&] {
             EXPECT_EQ(coins(), 80);
             EXPECT_EQ(GameData::GetPlayer().MaxHealth, 10);
         }},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(UseTableTest, StationsTerminalsAndLocksDoWhatTheirRowSays) {
    GameObject* rangeObject = GameObject::Create("Range");
    // One range serves all the rows, and Run does not reset its counter, so the count carries over
    // from row to row.
    auto* range = rangeObject->AddComponent<RecordingRange>();
    const Case cases[] = {
        {"heal station: full health, stored at once", T::Heal, 0,
         [&] {
             // Lowers both the live health and the stored copy, so the check can tell a station
             // that heals only the component from one that saves as well.
             health()->Setup(3, 10);
             PlayerData p = GameData::GetPlayer();
             p.Health = 3;
             GameData::SavePlayer(p);
         },
         Shown::Small, L("HealthRestored"), Sound::Other,
         [&] {
             EXPECT_EQ(health()->GetHealth(), 10);
             EXPECT_EQ(GameData::GetPlayer().Health, 10);
         }},
        {"security terminal: big, paused", T::InfoTerminal1, 0, [] {}, Shown::Big, L("InfoTerminalMessage1"), Sound::Other,
         [&] {
             EXPECT_EQ(Time::timeScale(), 0);
             EXPECT_TRUE(Active("Messages/BigMessage/Window/WarningHeader"));
         }},
        {"developer terminal", T::InfoTerminal6, 0, [] {}, Shown::Big, L("InfoTerminalMessage6"), Sound::Other,
         [&] { EXPECT_TRUE(Active("Messages/BigMessage/Window/InfoHeader")); }},
        {"go-back hint", T::InfoTerminalHintGoBack, 0, [] {}, Shown::Big, L("InfoTerminalHintGoBack"), Sound::Other, [] {}},
        {"colour changer 2 gives colour 0", T::InfoTerminalWeaponColorChanger2, 0,
         [] {
             // Starts from colour 1 so that ending at colour 0 is a real change.
             PlayerData p = GameData::GetPlayer();
             p.WeaponColor = 1;
             GameData::SavePlayer(p);
         },
         Shown::Small, L("ColorChanged"), Sound::Other, [] { EXPECT_EQ(GameData::GetPlayer().WeaponColor, 0); }},
        {"colour changer 3 gives colour 2", T::InfoTerminalWeaponColorChanger3, 0, [] {}, Shown::Small, L("ColorChanged"),
         Sound::Other, [] { EXPECT_EQ(GameData::GetPlayer().WeaponColor, 2); }},
        {"range terminal paid", T::ShootingRangeTerminal, 10, [] { GameData::SetData(DataKey::Coins, 10); }, Shown::Nothing, "",
         Sound::None,
         [&] {
             // The 10 coins are taken and the range starts once, with no message or sound from the
             // terminal itself. The unpaid row after it expects the count still at 1, so these two
             // rows must keep their order.
             EXPECT_EQ(GameData::GetData(DataKey::Coins), 0);
             EXPECT_EQ(range->started, 1);
         }},
        {"range terminal unpaid", T::ShootingRangeTerminal, 10, [] {}, Shown::Small, Price(10), Sound::Error,
         [&] { EXPECT_EQ(range->started, 1); }},
        {"teleport stores the player's health and opens the map to teleport", T::Teleport, 0, [&] { health()->Setup(4, 10); },
         Shown::Nothing, "", Sound::Other,
         [&] {
             // Only the live health was set to 4, so finding 4 in the store proves that using the
             // teleport saved it.
             EXPECT_EQ(GameData::GetPlayer().Health, 4);
             EXPECT_TRUE(MapMenuController::teleportation);
             EXPECT_TRUE(MapOpen());
             ui->OpenMap();  // closes it again
         }},
        {"map table opens the map to look", T::MapTable, 0, [] { MapMenuController::teleportation = true; }, Shown::Nothing, "",
         Sound::Other,
         [&] {
             // The flag is static and was set to true beforehand, so the table has to clear it;
             // otherwise a map opened just to look at would still teleport.
             EXPECT_FALSE(MapMenuController::teleportation);
             EXPECT_TRUE(MapOpen());
             // OpenMap works as a toggle, so this second call closes the map and keeps it from
             // staying open into the next row.
             ui->OpenMap();
         }},
        {"bomb-locked door", T::LockedBombDoor, 0, [] {}, Shown::Small, L("BombLockedDoorTip"), Sound::Error, [] {}},
        {"silver door without a key", T::LockedSilverDoor, 0, [] {}, Shown::Small, L("SilverKeyLockedDoorTip"), Sound::Error, [] {}},
        {"gold door with a silver key", T::LockedGoldDoor, 0, [&] { inventory().AddItem(T::SilverKey, 1); }, Shown::Small,
         L("GoldKeyLockedDoorTip"), Sound::Error, [&] { EXPECT_EQ(inventory().ItemCount(T::SilverKey), 1); }},
        {"hidden door", T::HiddenDoor, 0, [] {}, Shown::Small, L("Hmmm"), Sound::Other, [] {}},
        {"aquarium without feed", T::Aquarium, 0, [] {}, Shown::Small, L("NoFishFeed"), Sound::Error, [] {}},
        {"the feed shop has no action", T::FishFeedShop, 5, [] { GameData::SetData(DataKey::Coins, 5); }, Shown::Nothing, "",
         Sound::None, [] { EXPECT_EQ(GameData::GetData(DataKey::Coins), 5); }},
    };
    for (const Case& c : cases) Run(c);

    // A room whose range is missing keeps the player's parts.
    Destroy(rangeObject);
    // Lets the destruction take effect before the terminal looks for a range.
    h->StepFrame();
    // The coins stay at 10, so the terminal has to find a range before it takes the payment.
    Run({"range terminal without a range", T::ShootingRangeTerminal, 10, [] { GameData::SetData(DataKey::Coins, 10); },
         Shown::Nothing, "", Sound::None, [] { EXPECT_EQ(GameData::GetData(DataKey::Coins), 10); }});
}

// Two fingers tapping the button and the E key, all in the same frame, use the object once: a chest
// pays once and a shop sells once.
TEST_F(UseTableTest, ATapAndTheKeyInOneFrameUseOnce) {
    for (const char* shop : {"ChestMoney50", "HeartsShop"}) {
        SCOPED_TRACE(shop);
        GameData::FullResetGameData();
        // 200 coins would pay for two hearts (150), so a double sale would really go through and
        // show as 50 coins instead of 125.
        GameData::SetData(DataKey::Coins, 200);
        GameObject* go = Chest(shop, {0, 0, 0});
        StandAt(0, -0.8f);
        ASSERT_TRUE(ui->IsShown(Control::Use) || ui->IsShown(Control::Buy));
        // The chest is free and shows Use, the heart shop has a price and shows Buy; the rest of
        // the pass is the same for both.
        const std::string button = ui->IsShown(Control::Use) ? "UseButton" : "BuyButton";
        const Vector2 at = Centre(button);
        h->FingerDown(0, at);
        // Four units to the side is a separate touch that still lands on the same button.
        h->FingerDown(1, at + Vector2(4, 0));
        // The press needs a frame of its own; both releases and the key then fall together in the
        // next one, which makes three requests to use within a single frame.
        h->StepFrame();
        h->FingerUp(0, at);
        h->FingerUp(1, at + Vector2(4, 0));
        h->KeyDown("e");
        h->StepFrame();
        h->KeyUp("e");
        // Leaves time for a second use that was merely put off to show up in the counts.
        h->StepFrames(2);
        if (std::string(shop) == "ChestMoney50") {
            EXPECT_EQ(GameData::GetData(DataKey::Coins), 250);
        } else {
            EXPECT_EQ(Inventory::GetInstance().ItemCount(T::HeartsShop), 1);
            EXPECT_EQ(GameData::GetData(DataKey::Coins), 200 - 75);
        }
        // Buying a heart opens a medium message that pauses the game; it has to go before the
        // player is moved and the next pass begins.
        CloseMessages();
        StandAt(0, -6);
        Destroy(go);
        h->StepFrame();
    }
}

}  // namespace

namespace {

// The lift sounds as it sets off and again 2 seconds later, when it comes back; the bridge lowers.
TEST_F(UseTableTest, TheLiftSoundsTwiceAndTheBridgeLowers) {
    GameObject* lift = Instantiate(TemplateRef("templates/items/LiftHorizontal"), Vector3(8, 0, 8), Rotation::Identity());
    GameObject* bridge = Instantiate(TemplateRef("templates/items/Bridge"), Vector3(-8, 0, 8), Rotation::Identity());
    ASSERT_TRUE(lift && bridge);
    h->StepFrame();
    const int played = sounds()->playedCount();
    lift->GetComponent<LiftController>()->Activate(1);
    h->StepFrame();
    EXPECT_EQ(sounds()->playedCount(), played + 1);
    EXPECT_EQ(lift->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name, LiftController::ActivationState);
    // With the frame stepped before it, this stops just short of two seconds, so the return sound
    // must not have played yet. The next 0.2 s carry the lift past that point.
    h->StepSeconds(1.9f);
    EXPECT_EQ(sounds()->playedCount(), played + 1);
    h->StepSeconds(0.2f);
    EXPECT_EQ(sounds()->playedCount(), played + 2);
    EXPECT_EQ(sounds()->lastPlayed(), "sounds/effects/Lift");

    // The bridge is checked by its animator state alone, one frame after it is activated.
    bridge->GetComponent<BridgeController>()->Activate(3);
    h->StepFrame();
    EXPECT_EQ(bridge->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name, BridgeController::ActivationState);
}

}  // namespace

namespace {

// Feeding the fish with premium feed only: the premium feed is used, the hidden door of the room is
// recorded open at once and opens a second later with "ThankYou".
TEST_F(UseTableTest, TheAquariumRecordsTheHiddenDoorAtOnceAndOpensItASecondLater) {
    GameObject* doorObject = Instantiate(TemplateRef("templates/rooms/HiddenDoor"), Vector3(0, 0, 4), Rotation::Identity());
    ASSERT_NE(doorObject, nullptr);
    DoorController* door = doorObject->GetComponentInChildren<DoorController>(true);
    ASSERT_NE(door, nullptr);
    const Vector2Int here = GameData::GetCurrentRoomCoordinates();
    // The door and the world record below name the same pair of rooms, here and its neighbour at
    // (0, 1), which ties the scene's door to its entry in the record.
    door->DestinationRoomCoordinate = here + Vector2Int(0, 1);
    door->Lock(DoorStatus::Hidden);
    // Replaces the whole list, so the entry under test is sure to be at index 0.
    WorldData::GetWorld().specialDoors = {DoorData(here, here + Vector2Int(0, 1), DoorStatus::Hidden)};
    // No ordinary feed is given, so the aquarium has to fall back on the premium kind and use one
    // of the two.
    Inventory::GetInstance().AddItem(T::FishFeedPremium, 2);
    GameObject* aquarium = Instantiate(TemplateRef("templates/items/Aquarium"), Vector3(-6, 0, 4), Rotation::Identity());
    ASSERT_NE(aquarium, nullptr);
    h->StepFrame();

    aquarium->GetComponent<UsableObjectController>()->Use();
    h->StepFrame();
    EXPECT_EQ(Inventory::GetInstance().ItemCount(T::FishFeedPremium), 1);
    // The record changes a full second before the door does, so the opening is already kept while
    // the door object still shows itself as hidden.
    EXPECT_EQ(WorldData::GetWorld().specialDoors[0].status, DoorStatus::Opened) << "recorded at once";
    EXPECT_EQ(door->DoorStatus, DoorStatus::Hidden) << "the door itself waits";
    // Just over the one-second delay. The door and the "ThankYou" message are checked together,
    // since both wait for it.
    h->StepSeconds(1.1f);
    EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);
    EXPECT_EQ(SmallText(), Localization::Get("ThankYou"));
}

}  // namespace
