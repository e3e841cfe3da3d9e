// The validator on the real world (which must pass) and on copies of it broken in one place each.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Resources.h"
#include "game/persistence/LevelObjects.h"
#include "game/tools/WorldValidator.h"

namespace {

using Json = nlohmann::ordered_json;

// Gives one line per problem, each indented by two spaces and ended by a newline. The softlock and
// key tests compare or search this text, and one of them compares it whole, so a change to the
// indent or the order of problems shows up there.
std::string Describe(const std::vector<WorldProblem>& problems) {
    std::string text;
    for (const auto& p : problems) text += "  " + p.ToString() + "\n";
    return text;
}

// Holds the real levels as text in memory and validates that copy, so a test can break a room
// without touching the resources. GoogleTest builds a new fixture for each test, so edits never
// leak from one test into the next; inside one test they add up until Restore is called.
class WorldValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        _catalogue = LevelObjects::Load();
        // A fatal failure here or in the loop below ends SetUp, and GoogleTest then skips the test
        // body, so no test runs on a missing catalogue or a partly loaded world.
        ASSERT_NE(_catalogue, nullptr);
        for (int n : WorldValidator::RoomNumbers()) {
            std::optional<std::string> text = Resources::LoadText("Levels/" + std::to_string(n));
            ASSERT_TRUE(text) << "room " << n;
            _texts[n] = *text;
        }
        // Copied only once every room is loaded; Restore brings back exactly this state.
        _original = _texts;
    }
    // Needed between independent breakages in one test. It also brings back rooms erased from the
    // map, since the whole map is assigned.
    void Restore() { _texts = _original; }

    // Runs the validator on the present state of _texts with the real catalogue and its real
    // prices, so whatever it reports beyond the sound world comes from the edits.
    std::vector<WorldProblem> Validate() {
        auto levels = [this](int n) -> std::optional<std::string> {
            auto it = _texts.find(n);
            // A room that is not in the map is handed over as nullopt, which is how a test plays a
            // missing file. The explicit optional gives both branches of the conditional a common
            // type.
            return it == _texts.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        // Counts an object type as buildable when the catalogue has a prefab for it; the Bed case
        // below relies on this lookup failing.
        auto hasTemplate = [this](LevelObjectType t) { return _catalogue->GetPrefab(t) != nullptr; };
        return WorldValidator::Validate(levels, hasTemplate, WorldValidator::PricesOf(*_catalogue));
    }

    // Changes one room's level as JSON.
    void Edit(int n, const std::function<void(Json&)>& change) {
        // Parsing throws on malformed text, so Edit works only on rooms whose text is still valid
        // JSON. Json is the ordered variant, so the keys come back from dump in the order they
        // were read; a sorting type would set off the validator's key order check on every edited
        // room.
        Json level = Json::parse(_texts[n]);
        change(level);
        _texts[n] = level.dump();
    }
    // Takes out the first door with this direction and leaves at once, because erase invalidates
    // the iterator. If there is none the test fails, so a change to the real levels cannot turn
    // the edit into a silent no-op.
    static void RemoveDoor(Json& level, int direction) {
        auto& doors = level["doors"];
        for (auto it = doors.begin(); it != doors.end(); ++it) {
            if ((*it)["direction"] == direction) {
                doors.erase(it);
                return;
            }
        }
        // FAIL returns from this helper only, which is why the helper must return void; the
        // calling test goes on with the level unchanged.
        FAIL() << "no door " << direction;
    }
    // Unlike RemoveDoor, this leaves the level as it was, without a failure, when no door has the
    // direction.
    static void SetDoorStatus(Json& level, int direction, int status) {
        for (auto& door : level["doors"]) {
            if (door["direction"] == direction) door["status"] = status;
        }
    }
    // Replaces every cell of one type by another.
    static void Replace(Json& level, int from, int to) {
        // Changes all matching cells, not just the first, and does nothing when the type is
        // absent. Later edits see the result of earlier ones: after 26 has become 43, a search for
        // 26 finds nothing in that room.
        for (auto& cell : level["cells"]) {
            if (cell["type"] == from) cell["type"] = to;
        }
    }
    // Cells are stored column by column, seven to a column, so (5, 6) is element 5 * 7 + 6 = 41.
    // The formula fits only rooms seven cells high, and x and y must lie inside the room.
    static void SetCell(Json& level, int x, int y, int type) { level["cells"][static_cast<size_t>(x * 7 + y)]["type"] = type; }

    std::shared_ptr<LevelObjects> _catalogue;
    // Level text by room number. Raw text rather than parsed JSON, so that a test can also store
    // text that does not parse.
    std::map<int, std::string> _texts;
    std::map<int, std::string> _original;
};

// The numbers the level files use for a door's direction, one bit each.
constexpr int Up = 1, Right = 2, Down = 4, Left = 8;

// Goes through CheckResources, the validator's own way to the levels, instead of the fixture's
// copies. The other tests build on this one: they can blame a problem on their edit only while the
// unedited world has none.
TEST_F(WorldValidatorTest, TheRealWorldIsSound) {
    WorldValidator::Result result = WorldValidator::CheckResources();
    EXPECT_TRUE(result.problems.empty()) << Describe(result.problems);
    // An exact count, so adding or removing a room means changing it here too.
    EXPECT_EQ(WorldValidator::RoomNumbers().size(), 96u);
    // The softlock search went past the first doors: keys, bombs and the range each add states.
    EXPECT_GT(result.statesChecked, 1000);
    WorldValidator::Prices prices = WorldValidator::PricesOf(*_catalogue);
    EXPECT_EQ(prices.bombs, 15);
    EXPECT_EQ(prices.range, 10);
}

// Room 89 loses its door, but the report names room 90, whose Left door is now the one without a
// partner. Exactly one problem also shows that no room became unreachable through the edit.
TEST_F(WorldValidatorTest, AOneSidedDoorIsNamedInTheRoomWhoseDoorLeadsNowhere) {
    Edit(89, [](Json& l) { RemoveDoor(l, Right); });
    std::vector<WorldProblem> problems = Validate();
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].ToString(),
              "Levels/90.json: the Left door leads to room 89 (Levels/89.json), which has no Right door back");
}

// Rooms are numbered row by row, 12 to a row, with 85 at (0, 0) and 1 at (0, 7). So 58 is at (9,
// 3) and 82 at (9, 1); the place between them, 70, belongs to the tall room 58. In the same way
// place 3 belongs to the wide room 2, between 2 and 4.
TEST_F(WorldValidatorTest, DoorsOfTwoPlaceRoomsAndMarkersUseTheRightOffsets) {
    // 58 is tall: its down door reaches 82, two rows down; 82's up door lands on the marker below 58.
    Edit(58, [](Json& l) { RemoveDoor(l, Down); });
    std::vector<WorldProblem> problems = Validate();
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].ToString(),
              "Levels/82.json: the Up door leads to room 58 (Levels/58.json), which has no Down door back");

    // 4 is wide: its left door reaches the marker place of room 2, whose right door reaches 4 two places on.
    Restore();
    // The edit to room 58 has been undone by now; otherwise its problem would be reported as well
    // and the count of one would fail.
    Edit(2, [](Json& l) { RemoveDoor(l, Right); });
    problems = Validate();
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].ToString(),
              "Levels/4.json: the Left door leads to room 2 (Levels/2.json), which has no Right door back");
}

// One removed door gives several problems: the missing special door, the one-sided door seen from
// room 12, and each room that lay behind it. The test therefore searches the text instead of
// counting.
TEST_F(WorldValidatorTest, AMissingSpecialDoorIsReportedAndCutsOffTheRoomsBehindIt) {
    Edit(11, [](Json& l) { RemoveDoor(l, Right); });
    std::vector<WorldProblem> problems = Validate();
    std::string text = Describe(problems);
    EXPECT_NE(text.find("Levels/11.json: misses the Right door to room 12, a special door (LockedGold) of the world progress"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Levels/12.json: the Left door leads to room 11 (Levels/11.json), which has no Right door back"),
              std::string::npos)
        << text;
    // All four rooms have their only way in through the gold door of room 11, so each must be
    // named separately.
    for (int n : {12, 101, 102, 103}) {
        EXPECT_NE(text.find("Levels/" + std::to_string(n) + ".json: cannot be reached from room 88"), std::string::npos)
            << n << "\n"
            << text;
    }
}

// Both halves of the door between 23 and 24 are removed. With only one gone, the one-sided door
// would be reported too; this way the reachability check alone has something to say.
TEST_F(WorldValidatorTest, AnUnreachableRoomIsNamed) {
    Edit(24, [](Json& l) { RemoveDoor(l, Left); });
    Edit(23, [](Json& l) { RemoveDoor(l, Right); });
    std::vector<WorldProblem> problems = Validate();
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].ToString(), "Levels/24.json: cannot be reached from room 88");
}

TEST_F(WorldValidatorTest, AKeyBehindTheDoorItIsNeededForIsALockOutInSomeOrders) {
    // Four silver doors; three keys outside them and the fourth behind the door of room 39. Spending the
    // three outside keys elsewhere first leaves 39 shut for good.
    Edit(33, [](Json& l) { Replace(l, 26, 43); });
    // Type 26 is the silver key. Rooms 33, 48, 73, 63 and 25 hold one each; without the first two,
    // three remain outside the silver doors.
    Edit(48, [](Json& l) { Replace(l, 26, 43); });
    // Puts the fourth key into room 39. There are now as many keys as doors, yet the order of
    // spending matters, which a plain count of keys would miss.
    Edit(39, [](Json& l) { Replace(l, 37, 26); });
    std::vector<WorldProblem> problems = Validate();
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].file, "Levels/39.json");
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(problems[0].message.rfind("can be cut off: spending keys at the doors ", 0), 0u) << problems[0].message;

    // One key short: each room behind a silver door can be the one left shut (53 also has a bomb door).
    Edit(39, [](Json& l) { Replace(l, 26, 37); });
    // The edits to 33 and 48 still stand, as this test never calls Restore. With 39 changed back
    // there are three keys for four doors.
    problems = Validate();
    ASSERT_EQ(problems.size(), 3u) << Describe(problems);
    // The checks by index rely on the problems coming in order of room number.
    EXPECT_EQ(problems[0].file, "Levels/35.json");
    EXPECT_EQ(problems[1].file, "Levels/39.json");
    EXPECT_EQ(problems[2].file, "Levels/69.json");

    // No silver key at all: those rooms are never reached.
    for (int n : {73, 63, 25}) Edit(n, [](Json& l) { Replace(l, 26, 43); });
    // The last three keys are gone as well, so the same three rooms move from being cut off in
    // some orders to being unreachable in all of them. The whole text is compared, which also
    // rules out further problems.
    problems = Validate();
    EXPECT_EQ(Describe(problems),
              "  Levels/35.json: cannot be reached from room 88\n"
              "  Levels/39.json: cannot be reached from room 88\n"
              "  Levels/69.json: cannot be reached from room 88\n");
}

// Each case breaks one thing; the expected problem must be among those reported.
TEST_F(WorldValidatorTest, EachKindOfBreakageIsNamedWithItsFile) {
    // The change is applied to every listed room, and expected is a part of the report, not all of
    // it.
    struct Case {
        std::vector<int> rooms;
        std::function<void(Json&)> change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{50},
         [](Json& l) { SetDoorStatus(l, Right, 4); },
         "Levels/50.json: the Right door to room 51 is BombLocked in the file"},
        {{10},
         [](Json& l) { SetDoorStatus(l, Up, 0); },
         "Levels/10.json: the Up door to room 104 must be Hidden so that the hidden door is built"},
        {{64},
         [](Json& l) { SetDoorStatus(l, Left, 3); },
         "Levels/64.json: the Left door is LockedSilver, but only the special doors"},
        {{2},
         [](Json& l) {
             // The nested braces build a JSON object with two keys, since each inner pair starts
             // with a string.
             l["doors"].push_back({{"direction", Up}, {"status", 0}});
         },
         "Levels/2.json: has a Up door, but a WideA room builds no door on that side"},
        {{85},
         [](Json& l) {
             l["doors"].push_back({{"direction", Left}, {"status", 0}});
         },
         "Levels/85.json: the Left door leads off the grid to (-1, 0)"},
        {{1},
         [](Json& l) {
             l["doors"].push_back({{"direction", Up}, {"status", 0}});
         },
         "Levels/1.json: the Up door leads to (0, 8) above the grid"},
        {{15},
         [](Json& l) {
             // Room 15 is at (2, 6), so Up leads to place 3 at (2, 7). That place belongs to the
             // wide room 2, and so the message must name 2, not 3.
             l["doors"].push_back({{"direction", Up}, {"status", 0}});
         },
         "Levels/15.json: the Up door leads to room 2 (Levels/2.json), which has no Down door back"},
        {{88},
         [](Json& l) {
             // The room already has an Up door, so this one is a duplicate.
             l["doors"].push_back({{"direction", Up}, {"status", 0}});
         },
         "Levels/88.json: has a second Up door, which is never built"},
        {{7}, [](Json& l) { l.erase("theme"); }, "Levels/7.json: misses the key \"theme\""},
        {{7},
         [](Json& l) {
             // Kept before the erase so it can be put back. Erased keys return at the end of an
             // ordered object, giving cells, doors, hideActiveObjects, SizeType, theme, width; the
             // values stay the same, so only the order is wrong.
             Json t = l["theme"];
             l.erase("theme");
             l["theme"] = t;
             l.erase("width");
             l["width"] = 11;
         },
         "Levels/7.json: keys are not in the order cells, doors, width, hideActiveObjects, theme, SizeType"},
        {{7},
         [](Json& l) { l["cells"].erase(l["cells"].begin()); },
         "Levels/7.json: is 11 cells wide with 76 cells; a Default room is 11 × 7 = 77 cells"},
        {{7}, [](Json& l) { l["SizeType"] = 10; }, "Levels/7.json: takes one place of the grid and must be Default, not WideA"},
        {{58},
         [](Json& l) { l["SizeType"] = 0; },
         "Levels/58.json: spans two places of the grid one above the other and must be HightA, not Default"},
        {{7}, [](Json& l) { l["cells"][0]["rotation"] = 45; }, "Levels/7.json: cell element 0 is turned by 45 degrees"},
        {{7},
         [](Json& l) { SetCell(l, 1, 1, 19); },
         "Levels/7.json: cell (1, 1) holds Bed, which has no template in the object catalogue"},
        {{88}, [](Json& l) { SetCell(l, 1, 3, 43); }, "Levels/88.json: holds 2 chests"},
        {{88},
         [](Json& l) { SetCell(l, 5, 6, 1); },
         "Levels/88.json: the Up door opens onto LowBlock at (5, 6), where entering players stand"},
        {{35}, [](Json& l) { SetCell(l, 5, 0, 10); }, "Levels/35.json: the Down door opens onto Box at (5, 0)"},
        {{7},
         [](Json& l) {
             // Fills column 5 from y = 0 to 6, elements 35 to 41, which leaves no gap between the
             // left and right sides of the room.
             for (int y = 0; y < 7; ++y) SetCell(l, 5, y, 8);
         },
         "Levels/7.json: no way on foot leads from the Right door to the Left door"},
        {{42}, [](Json& l) { Replace(l, 27, 0); }, "Levels/42.json: must hold ElectricGenerator"},
        {{88},
         [](Json& l) { SetCell(l, 2, 3, 39); },
         "Levels/88.json: holds a Teleport, but the map marks no Teleport in this room"},
        {{9}, [](Json& l) { Replace(l, 22, 0); }, "Levels/9.json: is a teleport room without a spawn point"},
        {{17}, [](Json& l) { Replace(l, 51, 2); }, "world: Boss6 stands in no room"},
        {{89},
         [](Json& l) { Replace(l, 2, 0); },
         "Levels/89.json: locks doors until its enemies are dead, but holds no enemy that can be killed"},
        {{94}, [](Json& l) { Replace(l, 21, 0); }, "Levels/94.json: has a floor button but no puzzle ball to press it"},
        {{94}, [](Json& l) { SetDoorStatus(l, Left, 2); }, "Levels/94.json: locks every door until its ball reaches the button"},
        {{66}, [](Json& l) { l["hideActiveObjects"] = true; }, "Levels/66.json: hides the logic machine's buttons under hatches"},
        {{86, 79, 27}, [](Json& l) { Replace(l, 29, 0); }, "world: BombShop must be found before the first locked special door"},
        {{8}, [](Json& l) { Replace(l, 135, 0); }, "Levels/104.json: cannot be reached from room 88"},
    };
    for (const Case& c : cases) {
        // Each case must start from the sound world, or a problem left by an earlier case could
        // satisfy or hide what this one expects.
        Restore();
        for (int room : c.rooms) Edit(room, c.change);
        std::string text = Describe(Validate());
        // Searches for a part of the text because one breakage may cause others, also in another
        // file: the last case edits room 8 and expects room 104 to be named.
        EXPECT_NE(text.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot:\n" << text;
    }
}

TEST_F(WorldValidatorTest, UnreadableMissingAndCopiedFilesAreNamed) {
    // Written straight into the map, since Edit could not parse the cut-off text afterwards.
    _texts[7] = "{\"cells\":[";
    // The later of the two equal rooms gets the report: 91 is named as the copy, although it is 9
    // that was overwritten here.
    _texts[9] = _texts[91];
    _texts.erase(8);
    std::string text = Describe(Validate());
    EXPECT_NE(text.find("Levels/7.json: is not valid JSON"), std::string::npos) << text;
    EXPECT_NE(text.find("Levels/8.json: is missing"), std::string::npos) << text;
    // A door into an unreadable room is reported in the neighbour, in addition to the problem of
    // the broken file itself.
    EXPECT_NE(text.find("Levels/6.json: the Right door leads to room 7, which has no readable level file"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Levels/91.json: has the same cells as room 9"), std::string::npos) << text;
}

}  // namespace

namespace {
// The aquarium's feed lies on the feed shop's counter; without it the hidden door up to 104 stays shut.
TEST_F(WorldValidatorTest, AnAquariumWithoutReachableFeedIsNamed) {
    // Only the shop is swapped, for an object that gives no feed; the aquarium and the hidden door
    // stay as they are. The two checks below look for the cause, reported for the world, and its
    // consequence in room 104.
    Edit(8, [](Json& l) { Replace(l, static_cast<int>(LevelObjectType::FishFeedShop), static_cast<int>(LevelObjectType::Cola)); });
    std::string text = Describe(Validate());
    EXPECT_NE(text.find("world: no fish feed can be reached before the aquarium"), std::string::npos) << text;
    EXPECT_NE(text.find("Levels/104.json: cannot be reached from room 88"), std::string::npos) << text;
}
}  // namespace

namespace {
// Traps that leave the final room out of reach, or a bomb door without bombs, in some reachable state.
TEST_F(WorldValidatorTest, TheSoftlockSearchFindsTraps) {
    // Level files store object types as plain numbers, hence the casts. The cases trade one chest
    // for another, so a room's number of chests stays the same and the check for a second chest
    // has nothing to report.
    const int goldKeyChest = static_cast<int>(LevelObjectType::ChestGoldKey);
    const int silverKeyChest = static_cast<int>(LevelObjectType::ChestSilverKey);
    const int parts50 = static_cast<int>(LevelObjectType::ChestMoney50);
    const int heart = static_cast<int>(LevelObjectType::ChestHeart);
    struct Case {
        const char* what;
        // Takes no level, unlike the table above, because a case here may change several rooms in
        // different ways. The lambdas capture the fixture and call Edit themselves.
        std::function<void()> edit;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no bomb shop anywhere: every bomb door is met without bombs",
         [this] {
             // All three shops must go: with one left, bombs could still be bought.
             for (int n : {86, 79, 27})
                 Edit(n, [](Json& l) { Replace(l, static_cast<int>(LevelObjectType::BombShop), static_cast<int>(LevelObjectType::Cola)); });
         },
         "Levels/50.json: the bomb door 50|51 is reached before any bomb shop, with the doors (none) opened, 0 bomb(s) "
         "carried and 0 parts spent"},
        {"the gold key behind the gold door it opens",
         [=, this] {
             // Takes the gold key from its place outside; the next edit puts it into room 12,
             // which lies behind the gold door of room 11.
             Edit(22, [=](Json& l) { Replace(l, goldKeyChest, parts50); });
             Edit(12, [=](Json& l) {
                 for (auto& cell : l["cells"]) {
                     // Uses the first empty cell and stops there, so that just one chest is added.
                     // Since the key can never be fetched, the world is stuck before a single door
                     // is opened, which is why the expected text says (none).
                     if (cell["type"] == 0) {
                         cell["type"] = goldKeyChest;
                         break;
                     }
                 }
             });
         },
         "Levels/103.json: a softlock: with the doors (none) opened, 0 bomb(s) carried and 0 parts spent, room 103 can no "
         "longer be reached"},
        {"three silver keys for four doors, and the gold key behind one of them: the wrong three doors first strand it",
         [=, this] {
             // Leaves the silver keys of rooms 73, 63 and 25 for four silver doors.
             for (int n : {33, 48}) Edit(n, [=](Json& l) { Replace(l, silverKeyChest, parts50); });
             Edit(22, [=](Json& l) { Replace(l, goldKeyChest, parts50); });
             // Room 39 is behind one of those doors. If the three keys go to the other three, the
             // gold key stays locked in and room 103 is lost; if 39 is opened in time, the world
             // can be finished. The expected text stops before the list of doors, so it does not
             // depend on which order is found first.
             Edit(39, [=](Json& l) { Replace(l, heart, goldKeyChest); });
         },
         "Levels/103.json: a softlock: with the doors "},
    };
    for (const Case& c : cases) {
        Restore();
        c.edit();
        std::string text = Describe(Validate());
        // The case's description is printed on failure, as the expected text alone does not tell
        // which trap was built.
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << "\n" << text;
    }
}
}  // namespace
