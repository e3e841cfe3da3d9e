// A light's kind is a field like any other, so templates can make point lights.
#include "SceneFixture.h"
#include "engine/render/Render.h"
#include "engine/scene/Instantiate.h"

TEST_F(SceneDataTest, LightTemplatesSetTheirKindByLightType) {
    RenderSystem::Install();
    WriteAsset("templates/Lamp.json",
               R"({"components": [{"type": "Light", "lightType": 1, "color": "#ff0000", "intensity": 2, "range": 3}]})");
    GameObject* lamp = Instantiate(TemplateRef("templates/Lamp"));
    ASSERT_NE(lamp, nullptr);
    auto* light = lamp->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_EQ(light->color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(light->range, 3);
    RenderSystem::Uninstall();
}
