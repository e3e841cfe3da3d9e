// The actor and item templates are real models at the scale of the one-unit grid, standing on the floor.
#include <algorithm>
#include <map>
#include <string>

#include "TemplateFixture.h"
#include "engine/render/Render.h"

namespace {

using ObjectTemplateModelsTest = TemplateFixture;

// World box around every renderer of the object, inactive ones included.
Bounds RendererBounds(GameObject* go, bool includeInactive = false) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>(includeInactive)) {
        Bounds b = r->bounds();
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

TEST_F(ObjectTemplateModelsTest, ModelsFitTheGridAndStandOnTheFloor) {
    // Half-extents allowed in X and Z: one cell for ordinary objects; the aquarium and the final computer
    // stand against a wall over two cells.
    const std::map<std::string, float> wide = {{"Aquarium", 0.95f}, {"FinalBossComputer", 1.2f}};
    float enemySpan = 0;
    for (auto& s : OwnSlots()) {
        SCOPED_TRACE(s.path);
        GameObject* go = Make(s.path);
        ASSERT_NE(go, nullptr);
        const std::string& name = go->name;
        // A model, not a box: several visible parts.
        EXPECT_GE(go->GetComponentsInChildren<MeshRenderer>(true).size(), 3u);
        Bounds b = RendererBounds(go);
        float span = 2 * std::max(std::fabs(b.center.x) + b.extents.x, std::fabs(b.center.z) + b.extents.z);
        if (name.rfind("Boss", 0) == 0) {
            // Two to three times an ordinary enemy, and not wider than three cells.
            EXPECT_GE(span, 1.4f);
            EXPECT_LE(span, 3.0f);
            EXPECT_GE(b.extents.y * 2, 1.2f);
        } else {
            float limit = wide.count(name) ? wide.at(name) : 0.5f;
            EXPECT_LE(span / 2, limit + 0.01f);
            EXPECT_LE(b.max().y, 2.0f);
            if (name.rfind("Enemy", 0) == 0) enemySpan = std::max(enemySpan, span);
        }
        // On the floor: nothing hangs above it, and only floor pieces reach below it.
        EXPECT_LE(b.min().y, 0.05f);
        bool sinks = name == "ActivatableFloorHidden1" || name == "ActivatableFloorHidden2" || name == "HiddenTurret" ||
                     name == "PuzzleActivatableColumnDisabled";
        if (!sinks) {
            EXPECT_GE(b.min().y, -0.21f);
        }
        Destroy(go);
    }
    EXPECT_LE(enemySpan, 0.9f);
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplateModelsTest, ChestLidsFlyOffAsOnePieceOverAClosedBase) {
    for (const char* name : {"ChestSword", "ChestGoldKey", "ChestMoney100", "ChestRocketBoots", "ChestHeartSupport2"}) {
        SCOPED_TRACE(name);
        GameObject* chest = Make(Item(name));
        ASSERT_NE(chest, nullptr);
        Transform* top = chest->transform()->Find("Top");
        ASSERT_NE(top, nullptr);
        // The opening adds a rigid body and a default (unit) box collider to the lid, so the lid is a
        // scaled unit cube with nothing else on it yet.
        auto* mesh = top->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->mesh.path(), "Cube");
        for (auto& c : top->gameObject()->components()) {
            std::string type = c->TypeName();
            EXPECT_TRUE(type == "Transform" || type == "MeshRenderer") << type;
        }
        // It covers the base: as wide and deep as everything under it.
        Bounds lid = RendererBounds(top->gameObject());
        Bounds base = RendererBounds(chest->transform()->Find("Base")->gameObject());
        EXPECT_GE(lid.extents.x, base.extents.x);
        EXPECT_GE(lid.extents.z, base.extents.z);
        EXPECT_NEAR(lid.min().y, base.max().y, 0.01f);
        Transform* particle = chest->transform()->Find("Particle");
        ASSERT_NE(particle, nullptr);
        EXPECT_FALSE(particle->gameObject()->activeSelf());
        // A chest hidden in a hatch keeps its local placement, so it stands at its own origin.
        EXPECT_NEAR(RendererBounds(chest).min().y, 0.0f, 0.02f);
        Destroy(chest);
    }
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplateModelsTest, TerminalsAndStationsGlow) {
    // Screens, teleport rings, the heal cross and enemy eyes read in a dark room: they are emissive.
    for (const char* path :
         {"templates/items/InfoTerminal1", "templates/items/InfoTerminalRateUs", "templates/items/ShootingRangeTerminal",
          "templates/items/Teleport", "templates/items/Heal", "templates/actors/EnemyMelee", "templates/actors/Boss3",
          "templates/actors/Turret", "templates/items/SilverKey"}) {
        SCOPED_TRACE(path);
        GameObject* go = Make(path);
        ASSERT_NE(go, nullptr);
        bool glows = false;
        for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>())
            for (auto& m : r->sharedMaterials()) glows = glows || (m && m->IsEmissive());
        EXPECT_TRUE(glows);
        Destroy(go);
    }
    Engine::Step(1.0f / 60);
}

TEST_F(ObjectTemplateModelsTest, PlayerFacesForwardWithAVisor) {
    GameObject* player = Make("templates/actors/Player");
    ASSERT_NE(player, nullptr);
    Transform* body = player->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->gameObject()->GetComponentsInChildren<MeshRenderer>().size(), 5u);
    Transform* visor = body->Find("Model/Visor");
    ASSERT_NE(visor, nullptr);
    Bounds whole = RendererBounds(body->gameObject());
    Bounds face = RendererBounds(visor->gameObject());
    EXPECT_GT(face.center.z, whole.center.z + 0.1f);  // on the +Z (forward) side
    EXPECT_TRUE(visor->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->IsEmissive());
    EXPECT_NEAR(whole.min().y, 0.0f, 0.03f);
    EXPECT_LT(whole.max().y, 1.0f);
}

TEST_F(ObjectTemplateModelsTest, CustomMeshesFaceOutwards) {
    // Back faces are culled: a triangle wound against its normals would leave a hole in the model.
    // Front faces wind clockwise seen from the front, so (b − a) × (c − a) points out of the surface.
    for (const char* path : {"meshes/objects/Cone", "meshes/objects/Torus", "meshes/objects/Wedge"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        auto mesh = Assets::Load<Mesh>(path);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        const auto& v = mesh->vertices();
        int triangles = 0, inward = 0;
        for (const auto& indices : mesh->submeshes())
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                const MeshVertex &a = v[indices[i]], &b = v[indices[i + 1]], &c = v[indices[i + 2]];
                Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
                if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++inward;
                ++triangles;
            }
        EXPECT_GT(triangles, 0);
        EXPECT_EQ(inward, 0);
        // Unit-sized like the built-in primitives, centred on the origin.
        EXPECT_NEAR(mesh->bounds().extents.x, 0.5f, 1e-3f);
        EXPECT_NEAR(mesh->bounds().center.y, 0.0f, 1e-3f);
    }
}

}  // namespace
