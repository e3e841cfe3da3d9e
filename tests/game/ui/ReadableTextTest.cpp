// Every text the game can show reads on a phone: no font under 24 units of the 1920 × 1080 reference
// screen, counting the scales of its objects and of its canvas. The walk covers every scene (its canvases
// as built, the loader's caption kept across loads included) and every template holding a text (menus,
// HUD, cells, bars) instantiated on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/SceneLoader.h"
#include "engine/app/TestHarness.h"
#include "engine/core/Scene.h"
#include "engine/core/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"

namespace fs = std::filesystem;

namespace {

constexpr float kSmallestText = 24;

std::string PathOf(const Transform* t) {
    std::string path = t->gameObject()->name;
    for (const Transform* p = t->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

// Screen units of the reference screen per canvas unit, for a canvas drawn on that screen.
float ReferenceScale(const Canvas& canvas) {
    if (canvas.scaleMode == CanvasScaleMode::ConstantPixelSize) return canvas.constantScaleFactor;
    const float w = std::log2(1920 / canvas.referenceResolution.x), h = std::log2(1080 / canvas.referenceResolution.y);
    return std::exp2(w + (h - w) * canvas.matchWidthOrHeight);
}

// The size `text` is drawn at on the reference screen; 0 while a scale of 0 hides it (a button
// scaled out by its animation).
float ShownSize(const Text& text) {
    float scale = 1;
    const Canvas* root = nullptr;
    for (const Transform* t = text.transform(); t; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
            root = canvas;
            break;  // the root canvas's own transform is the screen's
        }
        scale *= std::min(std::abs(t->localScale().x), std::abs(t->localScale().y));
    }
    return text.fontSize * scale * (root ? ReferenceScale(*root) : 1.0f);
}

void ExpectReadable(const std::vector<Text*>& texts, const std::string& where, int& checked) {
    for (const Text* text : texts) {
        const float size = ShownSize(*text);
        if (size == 0) continue;
        ++checked;
        EXPECT_GE(size, kSmallestText) << where << ": \"" << PathOf(text->transform()) << "\" is drawn at " << size
                                       << " units (font size " << text->fontSize << ")";
    }
}

std::vector<std::string> AssetNames(const std::string& folder, bool onlyWithText) {
    std::vector<std::string> names;
    const fs::path root = Resources::DataRoot() / "assets";
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (entry.path().extension() != ".json" || entry.path().stem().string().front() == '_') continue;
        if (onlyWithText && Resources::ReadFile(entry.path()).value_or("").find("\"Text\"") == std::string::npos) continue;
        names.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReadableText, NoTextOfAnySceneOrTemplateIsUnder24ReferenceUnits) {
    GameData::ClearStaticState();
    TestHarness h;
    ASSERT_TRUE(h.started());
    ASSERT_NE(SceneLoader::Instance(), nullptr);  // its caption lives across loads
    int checked = 0;
    const std::vector<std::string> scenes = AssetNames("scenes", false);
    ASSERT_GE(scenes.size(), 6u);
    for (const std::string& path : scenes) {
        const std::string scene = fs::path(path).filename().string();
        ASSERT_TRUE(h.LoadScene(scene)) << scene;
        h.StepFrames(2);
        std::vector<Text*> texts;
        ForEachSceneObject([&](GameObject& go) {
            for (Text* t : go.GetComponents<Text>()) texts.push_back(t);
        });
        ExpectReadable(texts, "scene " + scene, checked);
    }
    const std::vector<std::string> templates = AssetNames("templates", true);
    ASSERT_GE(templates.size(), 5u);
    ASSERT_TRUE(h.LoadScene("MainMenuScene"));
    for (const std::string& path : templates) {
        GameObject* made = Instantiate(TemplateRef(path));
        ASSERT_NE(made, nullptr) << path;
        ExpectReadable(made->GetComponentsInChildren<Text>(true), "template " + path, checked);
        DestroyImmediate(made);
    }
    EXPECT_GT(checked, 100) << "texts were found";
    GameData::ClearStaticState();
}
