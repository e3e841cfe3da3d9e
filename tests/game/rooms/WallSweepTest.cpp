// The walls of every room hold: the player, walked by its stick into every wall piece, every doorway
// place without a door and every closed door, stays inside the room.
#include <cmath>
#include <set>
#include <sstream>

#include "engine/physics/Physics.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/ResetPositionAfterFallDownController.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

constexpr float kStep = 1.0f / 50.0f;  // one physics step a frame
constexpr float kInside = 0.5f;        // a sweep starts this far inside the floor's edge

struct Side {
    Vector2 inward;  // towards the room's middle
    bool vertical;   // the up or down side: it runs along x
};
const Side kSides[] = {{{0, -1}, true}, {{0, 1}, true}, {{-1, 0}, false}, {{1, 0}, false}};

}  // namespace

class WallSweepTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }

    TestStick* stick = nullptr;
    Ref<GameObject> player;
    float halfWidth = 0, halfDepth = 0;
    std::string failures;
    int sweeps = 0;

    struct DoorSpan {
        float along;
        bool open;
    };

    // Takes over the built room's player with a stick of the test's own, and silences what could hurt it.
    void TakeOver(const LevelData& level) {
        for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) enemy->SetActive(false);
        player = GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        stick = GameObject::Create("Sticks")->AddComponent<TestStick>();
        player->GetComponent<PlayerController>()->SubscribeJoysticks(stick, nullptr, nullptr);
        halfWidth = static_cast<float>(level.width) * 0.5f;
        halfDepth = static_cast<float>(level.Height()) * 0.5f;
    }

    // Where the player stands relative to the walls' middle line (the room's floor edge + 0.5): above 0
    // is out of the room.
    float Outside(Vector3 p) const { return std::max(std::fabs(p.x) - halfWidth - 0.5f, std::fabs(p.z) - halfDepth - 0.5f); }

    bool FloorAt(Vector3 p) const {
        return Physics::Raycast(p + Vector3(0, 1, 0), Vec3::down, 1.5f, LayerMask::GetMask("Floor")).has_value();
    }

    // Holds the stick in `direction` for `seconds` and checks every step that the player stays in the
    // room. A fall into a hole of the floor is waited out: the fall recovery brings the player back.
    void Hold(Vector2 direction, float seconds, const std::string& where) {
        stick->Hold(direction);
        // By handle: a sweep that ends in a room change or a death takes the player and this with it.
        Ref<ResetPositionAfterFallDownController> fall(player->GetComponent<ResetPositionAfterFallDownController>());
        // Every fall costs health; many sweeps beside a hole would otherwise end in a death, not a finding.
        if (auto* health = player->GetComponent<DamageableObject>()) health->Setup(static_cast<float>(health->GetMaxHealth()), health->GetMaxHealth());
        float worst = -1;
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            Engine::Step(kStep);
            if (!player) {
                failures += where + ": the player is gone (a room change or a death)\n";
                return;
            }
            worst = std::max(worst, Outside(player->transform()->position()));
        }
        stick->Release();
        if (fall && fall->IsFallen())
            for (int i = 0; i < 120 && fall && fall->IsFallen(); ++i) Engine::Step(kStep);
        ++sweeps;
        if (!player) return;
        if (worst > 0) {
            std::ostringstream line;
            line << where << " stick (" << direction.x << ", " << direction.y << "): " << worst << " beyond the wall's middle\n";
            failures += line.str();
        }
    }

    // Every sweep of one room: along each side in steps of one unit, straight into the wall and slanted
    // both ways along it. Beside an open door only the push straight on and the slant away from the door
    // run (the door itself leads out, as it should).
    void SweepRoom(const std::string& room, const std::vector<std::pair<int, DoorSpan>>& doors) {
        for (int s = 0; s < 4; ++s) {
            const Side& side = kSides[s];
            float half = side.vertical ? halfWidth : halfDepth;
            float across = (side.vertical ? halfDepth : halfWidth) - kInside;
            Vector2 out{-side.inward.x, -side.inward.y};
            Vector2 along = side.vertical ? Vector2{1, 0} : Vector2{0, 1};
            for (float a = -half + 0.4f; a <= half - 0.4f + 0.01f; a += 1.0f) {
                float towardsOpen = 0;  // the along direction of a near open door, 0 for none
                bool inOpening = false;
                for (auto& [doorSide, span] : doors) {
                    if (doorSide != s || !span.open) continue;
                    float d = span.along - a;
                    if (std::fabs(d) < 2.1f) inOpening = true;  // the opening's half width and the player's radius
                    if (std::fabs(d) < 2.8f) towardsOpen = d > 0 ? 1.0f : -1.0f;
                }
                if (inOpening) continue;
                Vector3 start = side.vertical ? Vector3(a, 0, out.y * across) : Vector3(out.x * across, 0, a);
                if (!FloorAt(start)) continue;
                std::ostringstream where;
                where << room << " side " << s << " at " << a;
                for (float slant : {0.0f, 1.0f, -1.0f}) {
                    if (!player) return;
                    if (towardsOpen != 0 && slant == towardsOpen) continue;
                    player->transform()->SetPosition(start + Vector3(0, 0.02f, 0));
                    Engine::Step(kStep);
                    if (!player) {
                        failures += where.str() + ": the player is gone after a placement\n";
                        return;
                    }
                    Vector2 d = out + along * slant;
                    float length = std::sqrt(d.x * d.x + d.y * d.y);
                    Hold({d.x / length, d.y / length}, slant == 0 ? 0.5f : 0.3f, where.str());
                }
            }
        }
    }

    std::vector<std::pair<int, DoorSpan>> DoorsOfRoom() {
        std::vector<std::pair<int, DoorSpan>> doors;
        for (auto& ref : FindObjectOfType<RoomController>()->Doors) {
            DoorController* door = ref.get();
            if (!door) continue;
            Vector3 p = door->transform()->position();
            int side = p.z > halfDepth ? 0 : p.z < -halfDepth ? 1 : p.x > halfWidth ? 2 : 3;
            doors.push_back({side, {side < 2 ? p.x : p.z, !door->IsLocked()}});
        }
        return doors;
    }
};

// Every room of the world as a fresh game builds it: locked doors of every kind, doorway places without a
// door, the walls of tall and wide rooms.
TEST_F(WallSweepTest, NoRoomOfTheWorldLetsThePlayerThroughAWall) {
    std::set<int> visited, sizeTypes, doorStates;
    for (int y = 0; y <= 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            Vector2Int place{x, y};
            int number = GameData::GetRoomNumber(place);
            if (y > 7 && x != 9 && x != 11) continue;
            if (number <= 0 || number >= GameData::FirstMarker || !visited.insert(number).second) continue;
            if (!std::filesystem::exists(root / "Resources" / "Levels" / (std::to_string(number) + ".json"))) continue;
            EnterRoom(place);
            LevelBuilderGame* builder = BuildGameScene();
            ASSERT_NE(builder, nullptr);
            ASSERT_TRUE(builder->Level().has_value());
            TakeOver(*builder->Level());
            sizeTypes.insert(static_cast<int>(builder->Level()->SizeType));
            for (auto& ref : FindObjectOfType<RoomController>()->Doors)
                if (ref.get()) doorStates.insert(static_cast<int>(ref.get()->DoorStatus));
            SweepRoom("room " + std::to_string(number), DoorsOfRoom());
        }
    }
    EXPECT_EQ(failures, "");
    EXPECT_GT(sweeps, 5000);
    EXPECT_EQ(sizeTypes, (std::set<int>{0, 1, 10, 11}));
    EXPECT_EQ(doorStates, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}
