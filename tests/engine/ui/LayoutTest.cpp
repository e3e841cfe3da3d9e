#include "UITestSupport.h"

namespace {
void ExpectRect(const UIRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

TEST_F(UITest, CanvasScalesFromReferenceResolution) {
    auto* canvas = MakeCanvas()->GetComponent<Canvas>();
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // Log blend between the width and height ratios; 16:9 screens scale the same whatever the match.
    for (Case c : {Case{{1920, 1080}, 0.5f, 1.0f}, Case{{1280, 720}, 0.5f, 2.0f / 3.0f}, Case{{1280, 720}, 0.0f, 2.0f / 3.0f},
                   Case{{2560, 1080}, 0.0f, 4.0f / 3.0f}, Case{{2560, 1080}, 1.0f, 1.0f}, Case{{2560, 1080}, 0.5f, std::sqrt(4.0f / 3.0f)}}) {
        Input::SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

TEST_F(UITest, AnchorsPivotAndSizeGiveTheScreenRect) {
    GameObject* canvas = MakeCanvas();
    Input::SetScreenSize({1280, 720});  // 2/3 of a screen point per canvas unit

    // Bottom-right corner button: anchored at (1, 0), pivot (1, 0), 40 units in from both edges.
    RectTransform* corner = MakeRect("Corner", canvas, {-40, 40}, {200, 100});
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 0};
    ExpectRect(corner->GetScreenRect(), 1280 - (40 + 200) * 2 / 3.0f, 40 * 2 / 3.0f, 200 * 2 / 3.0f, 100 * 2 / 3.0f);

    // Stretched across the top with 10-unit margins and 120 units high.
    RectTransform* bar = MakeRect("Bar", canvas, {0, 0}, {-20, 120});
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    ExpectRect(bar->GetScreenRect(), 10 * 2 / 3.0f, 720 - 120 * 2 / 3.0f, 1280 - 20 * 2 / 3.0f, 120 * 2 / 3.0f);

    // A child fills its parent's left half; the parent's scale carries over.
    RectTransform* half = MakeRect("Half", bar->gameObject(), {0, 0}, {0, 0});
    half->anchorMin = {0, 0};
    half->anchorMax = {0.5f, 1};
    UIRect barRect = bar->GetScreenRect(), halfRect = half->GetScreenRect();
    ExpectRect(halfRect, barRect.x, barRect.y, barRect.width / 2, barRect.height);
}

TEST_F(UITest, RotationAndObjectsWithoutRectPassLayoutThrough) {
    GameObject* canvas = MakeCanvas();
    // A plain object (no RectTransform) in between hands the canvas rect on unchanged.
    GameObject* group = GameObject::Create("Group", canvas->transform());
    RectTransform* r = MakeRect("Turned", group, {100, 0}, {200, 40});
    r->transform()->SetLocalRotation(Rotation::AngleAxis(90, {0, 0, 1}));
    // Turned a quarter about its centre: 40 wide, 200 high on screen.
    ExpectRect(r->GetScreenRect(), 960 + 100 - 20, 540 - 100, 40, 200);
    EXPECT_TRUE(r->ContainsScreenPoint(Screen(100, 90)));
    EXPECT_FALSE(r->ContainsScreenPoint(Screen(180, 0)));
}

TEST_F(UITest, ScreenPointToAnchoredPositionPutsThePivotUnderThePoint) {
    GameObject* canvas = MakeCanvas();
    Input::SetScreenSize({1280, 720});
    RectTransform* area = MakeRect("Area", canvas, {0, 0}, {800, 600});
    area->anchorMin = area->anchorMax = area->pivot = {0, 0};
    RectTransform* base = MakeRect("Base", area->gameObject(), {50, 50}, {200, 200});
    base->anchorMin = base->anchorMax = {0.25f, 0.5f};
    for (Vector2 p : {Vector2(100, 100), Vector2(333, 47), Vector2(10, 500)}) {
        base->anchoredPosition = base->ScreenPointToAnchoredPosition(p);
        Vector2 centre = base->GetScreenRect().center();
        EXPECT_NEAR(centre.x, p.x, 1e-3f);
        EXPECT_NEAR(centre.y, p.y, 1e-3f);
    }
}

TEST_F(UITest, FindScreenRectByNameOrPath) {
    GameObject* canvas = MakeCanvas("Hud");
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
    MakeRect("Ok", panel->gameObject(), {0, -100}, {100, 50});
    MakeRect("Ok", canvas, {500, 0}, {60, 60});  // same name elsewhere, drawn later (on top)

    auto byPath = UIQuery::FindScreenRect("Panel/Ok");
    ASSERT_TRUE(byPath);
    ExpectRect(*byPath, 960 - 50, 540 - 125, 100, 50);
    auto byName = UIQuery::FindScreenCenter("Ok");
    ASSERT_TRUE(byName);
    EXPECT_NEAR(byName->x, 1460, 1e-3f);

    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(UIQuery::FindScreenRect("Panel/Ok"));
    EXPECT_FALSE(UIQuery::FindScreenRect("Missing"));
}

TEST_F(UITest, GridPlacesCellsByColumnAndRow) {
    GameObject* canvas = MakeCanvas();
    // The world map: cells made x by x, y upwards within each x, row 7 at the top.
    RectTransform* map = MakeRect("Grid", canvas, {0, 0}, {1200, 800});
    auto* grid = map->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {90, 90};
    grid->spacing = {10, 10};
    grid->startCorner = GridLayoutGroup::Corner::LowerLeft;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 8;
    grid->childAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> cells;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y) cells.push_back(MakeRect(("Cell" + std::to_string(x) + "_" + std::to_string(y)).c_str(), map->gameObject(), {0, 0}, {1, 1}));
    Frame();
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y) {
            UIRect r = cells[size_t(x * 8 + y)]->GetScreenRect();
            // 12 × 100 − 10 = 1190 wide, 8 × 100 − 10 = 790 high, centred in the 1200 × 800 rect.
            EXPECT_NEAR(r.x, 960 - 595 + 100 * x, 1e-3f) << x << "," << y;
            EXPECT_NEAR(r.y, 540 - 395 + 100 * y, 1e-3f) << x << "," << y;
            EXPECT_NEAR(r.width, 90, 1e-3f);
        }

    // A list that fills rows left to right, as many columns as fit; a hidden child leaves no gap.
    RectTransform* list = MakeRect("List", canvas, {0, 0}, {250, 600});
    list->gameObject()->AddComponent<GridLayoutGroup>()->cellSize = {100, 50};
    std::vector<RectTransform*> items;
    for (int i = 0; i < 5; ++i) items.push_back(MakeRect("Item", list->gameObject(), {0, 0}, {1, 1}));
    items[1]->gameObject()->SetActive(false);
    Frame();
    auto topLeft = [](RectTransform* rt) { UIRect r = rt->GetScreenRect(); return Vector2(r.x, r.y + r.height); };
    EXPECT_EQ(topLeft(items[0]), Vector2(960 - 125, 540 + 300));
    EXPECT_EQ(topLeft(items[2]), Vector2(960 - 25, 540 + 300));
    EXPECT_EQ(topLeft(items[3]), Vector2(960 - 125, 540 + 250));
    EXPECT_EQ(topLeft(items[4]), Vector2(960 - 25, 540 + 250));
}
