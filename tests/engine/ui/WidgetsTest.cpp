#include "UITestSupport.h"
#include "engine/animation/Animation.h"
#include "engine/ui/UIBatch.h"

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// Bounds of everything a graphic draws, in screen points.
UIRect DrawnBounds(Graphic& g) {
    UIBatch batch;
    g.Populate(batch, g.rectTransform()->Frame());
    if (batch.vertices.empty()) return {};
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (auto& v : batch.vertices) {
        lo = glm::min(lo, Vector2(v.x, v.y));
        hi = glm::max(hi, Vector2(v.x, v.y));
    }
    return UIRect::MinMax(lo, hi);
}
}  // namespace

TEST_F(UITest, SliderSetsValueWithAndWithoutNotifying) {
    GameObject* canvas = MakeCanvas();
    RectTransform* track = MakeRect("Health", canvas, {0, 0}, {400, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = MakeRect("Fill", track->gameObject(), {0, 0}, {0, 0});
    slider->fillRect = Ref<RectTransform>(fill);
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    slider->SetValueWithoutNotify(0.25f);
    EXPECT_THAT(changes, IsEmpty());
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_NEAR(fill->GetScreenRect().width, 100, 1e-3f);  // the fill follows silently too

    slider->SetValue(0.75f);
    slider->SetValue(0.75f);  // unchanged: no second notification
    slider->SetValue(7);      // clamped to the maximum
    EXPECT_THAT(changes, ElementsAre(0.75f, 1.0f));
    EXPECT_NEAR(fill->GetScreenRect().width, 400, 1e-3f);

    slider->SetValue(NAN);  // bad input falls back to the minimum rather than poisoning the bar
    EXPECT_FLOAT_EQ(slider->value(), 0);

    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
}

TEST_F(UITest, SliderFollowsThePointerAlongItsDirection) {
    GameObject* canvas = MakeCanvas();
    RectTransform* track = MakeRect("Volume", canvas, {0, 0}, {400, 40});
    track->gameObject()->AddComponent<Image>();
    auto* slider = track->gameObject()->AddComponent<Slider>();
    Down(0, Screen(-100, 0));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    MoveTo(0, Screen(300, 0));  // past the end
    EXPECT_NEAR(slider->value(), 1, 1e-4f);
    Up(0, Screen(300, 0));

    slider->direction = SliderDirection::RightToLeft;
    Down(0, Screen(-100, 0));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    Up(0, Screen(-100, 0));
    slider->interactable = false;
    Down(0, Screen(100, 0));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
}

TEST_F(UITest, ImageFillCropsTheDrawnArea) {
    GameObject* canvas = MakeCanvas();
    Image* bar = MakeImage("Bar", canvas, {0, 0}, {400, 100});
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        UIRect expected;
    };
    for (Case c : {Case{FillMethod::Horizontal, 0, 0.25f, {760, 490, 100, 100}}, Case{FillMethod::Horizontal, 1, 0.25f, {1060, 490, 100, 100}},
                   Case{FillMethod::Vertical, 0, 0.5f, {760, 490, 400, 50}}, Case{FillMethod::Vertical, 1, 0.5f, {760, 540, 400, 50}},
                   Case{FillMethod::Radial360, 2, 0.25f, {960, 540, 200, 50}},  // from the top, clockwise: the top-right quarter
                   Case{FillMethod::Radial360, 0, 0.5f, {760, 490, 200, 100}},  // from the bottom, clockwise: the left half
                   Case{FillMethod::Horizontal, 0, 1.0f, {760, 490, 400, 100}}}) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->fillAmount = c.amount;
        UIRect r = DrawnBounds(*bar);
        EXPECT_NEAR(r.x, c.expected.x, 1e-2f) << int(c.method) << " " << c.origin;
        EXPECT_NEAR(r.y, c.expected.y, 1e-2f) << int(c.method) << " " << c.origin;
        EXPECT_NEAR(r.width, c.expected.width, 1e-2f) << int(c.method) << " " << c.origin;
        EXPECT_NEAR(r.height, c.expected.height, 1e-2f) << int(c.method) << " " << c.origin;
    }
    bar->fillAmount = 0;
    UIBatch batch;
    bar->Populate(batch, bar->rectTransform()->Frame());
    EXPECT_TRUE(batch.vertices.empty());
}

TEST_F(UITest, RoundedPanelDrawsNineSlicesWithFixedCorners) {
    GameObject* canvas = MakeCanvas();
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {600, 300});
    panel->sprite = AssetRef<Sprite>("builtin/RoundedRect");
    UIBatch batch;
    panel->Populate(batch, panel->rectTransform()->Frame());
    ASSERT_EQ(batch.vertices.size(), 9u * 4u);
    // The first slice is the bottom-left corner at the sprite's 24-pixel border.
    EXPECT_NEAR(batch.vertices[2].x - batch.vertices[0].x, 24, 1e-3f);
    EXPECT_NEAR(batch.vertices[2].y - batch.vertices[0].y, 24, 1e-3f);
    // The built-in shape really is round: transparent corner, opaque middle.
    Sprite* s = panel->sprite.get();
    EXPECT_LT(s->PixelAt(0, 0).a, 0.05f);
    EXPECT_GT(s->PixelAt(32, 32).a, 0.95f);
}

TEST_F(UITest, SpritesLoadFromPngWithBorderAndFailCleanly) {
    auto panel = Assets::Load<Sprite>("sprites/ui/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), 96);
    EXPECT_EQ(panel->height(), 96);
    EXPECT_TRUE(panel->HasBorder());
    EXPECT_GT(panel->PixelAt(48, 48).a, 0.5f);

    LogCapture capture;
    EXPECT_FALSE(Assets::Load<Sprite>("sprites/ui/NoSuchSprite"));
    EXPECT_TRUE(capture.ContainsError("sprites/ui/NoSuchSprite"));
    EXPECT_FALSE(Assets::Load<Sprite>("builtin/Nothing"));

    // An image with a broken sprite reference still draws its colour.
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage("Broken", canvas, {0, 0}, {100, 100});
    image->sprite = AssetRef<Sprite>("sprites/ui/NoSuchSprite");
    UIBatch batch;
    image->Populate(batch, image->rectTransform()->Frame());
    ASSERT_EQ(batch.commands.size(), 1u);
    EXPECT_EQ(batch.commands[0].texture, nullptr);
}

TEST_F(UITest, CyrillicTextLaysOutWithTheFont) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    TextLayout layout = font->Layout("Привет, мир", 40, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false);
    EXPECT_EQ(layout.glyphs.size(), 10u);  // every letter and the comma; the space places none
    EXPECT_TRUE(std::none_of(layout.glyphs.begin(), layout.glyphs.end(), [](const PlacedGlyph& g) { return g.fallback; }));
    EXPECT_GT(layout.width, 150);
    EXPECT_LT(layout.width, 300);
    EXPECT_EQ(layout.glyphs.front().codepoint, 0x41Fu);  // П

    // Characters outside the atlas draw the fallback glyph instead of vanishing.
    TextLayout mixed = font->Layout("A漢B", 40, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false);
    ASSERT_EQ(mixed.glyphs.size(), 3u);
    EXPECT_TRUE(mixed.glyphs[1].fallback);
    EXPECT_EQ(mixed.glyphs[1].codepoint, 0x6F22u);
    EXPECT_TRUE(font->HasGlyph(U'ё'));
    EXPECT_TRUE(font->HasGlyph(U'é'));
}

TEST_F(UITest, TextWrapsAndAligns) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    const char* text = "Нажми кнопку, чтобы открыть сундук";
    float oneLine = font->Layout(text, 32, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false).width;
    TextLayout wrapped = font->Layout(text, 32, {oneLine * 0.6f, 200}, {0.5f, 0.5f}, TextAnchor::UpperLeft, true);
    ASSERT_GE(wrapped.lineWidths.size(), 2u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, oneLine * 0.6f + 1e-3f);
    EXPECT_EQ(wrapped.glyphs.size(), font->Layout(text, 32, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false).glyphs.size());

    // Right alignment ends each line at the rect's right edge; centred sits in the middle.
    TextLayout right = font->Layout("Купить", 32, {400, 100}, {0.5f, 0.5f}, TextAnchor::MiddleRight, false);
    float maxX = -1e9f, minX = 1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& g : right.glyphs) {
        maxX = std::max(maxX, g.max.x);
        minX = std::min(minX, g.min.x);
        minY = std::min(minY, g.min.y);
        maxY = std::max(maxY, g.max.y);
    }
    EXPECT_NEAR(maxX, 200, 6);
    EXPECT_GT(minX, -200);
    EXPECT_NEAR((minY + maxY) * 0.5f, 0, 8);
}

TEST_F(UITest, Utf8DecodingReplacesMalformedBytes) {
    EXPECT_THAT(DecodeUtf8("a\xD0\x96z"), ElementsAre('a', 0x416u, 'z'));
    EXPECT_THAT(DecodeUtf8("\xF0\x9F\x98\x80"), ElementsAre(0x1F600u));
    EXPECT_THAT(DecodeUtf8("\xC0\xAF"), ElementsAre(0xFFFDu, 0xFFFDu));  // overlong '/'
    EXPECT_THAT(DecodeUtf8("\xD0"), ElementsAre(0xFFFDu));               // cut short
    EXPECT_THAT(DecodeUtf8("\xED\xA0\x80x"), ElementsAre(0xFFFDu, 0xFFFDu, 0xFFFDu, 'x'));  // a surrogate
}

TEST_F(UITest, TextComponentDrawsItsGlyphsInItsRect) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Label", canvas, {0, 0}, {600, 100});
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = "Счёт: 42";
    label->fontSize = 48;
    label->alignment = TextAnchor::MiddleCenter;
    UIBatch batch;
    label->Populate(batch, rt->Frame());
    EXPECT_EQ(batch.vertices.size(), 7u * 4u);
    UIRect drawn = DrawnBounds(*label);
    EXPECT_GT(drawn.x, 660);
    EXPECT_LT(drawn.x + drawn.width, 1260);
    EXPECT_NEAR(drawn.center().x, 960, 10);
    EXPECT_GT(label->preferredWidth(), 100);
}

TEST_F(UITest, MissingFontFileFallsBackToTheSystemCopyOrDrawsNothing) {
    auto root = Resources::DataRoot();
    auto empty = std::filesystem::temp_directory_path() / "gearkeep-ui-nofonts";
    std::filesystem::create_directories(empty / "assets");
    Resources::SetDataRoot(empty);
    LogCapture capture;
    auto font = Font::Load("fonts/DejaVuSans");
    auto other = Font::Load("fonts/NoSuchFont");
    Resources::SetDataRoot(root);

    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        ASSERT_TRUE(font);
        EXPECT_TRUE(capture.Contains("using the system copy"));
        EXPECT_TRUE(font->HasGlyph(U'Ж'));
    }
    EXPECT_FALSE(other);
    EXPECT_TRUE(capture.ContainsError("fonts/NoSuchFont"));

    // A label whose font cannot load still shows its text in the game's font.
    GameObject* canvas = MakeCanvas();
    auto* label = MakeRect("Label", canvas, {0, 0}, {400, 100})->gameObject()->AddComponent<Text>();
    label->font = AssetRef<Font>("fonts/NoSuchFont");
    label->text = "Ок";
    UIBatch batch;
    label->Populate(batch, label->rectTransform()->Frame());
    EXPECT_EQ(batch.vertices.size(), 2u * 4u);
}

TEST_F(UITest, RegisteredComponentsCarryTheirTypeNames) {
    std::vector<std::string> names;
    RegisterUIComponents([&](const char* name, UIComponentFactory make) {
        names.push_back(name);
        EXPECT_STREQ(make()->TypeName(), name);
    });
    EXPECT_THAT(names, ElementsAre("RectTransform", "Canvas", "Image", "Text", "Button", "Slider", "Joystick", "GridLayoutGroup"));
}

TEST_F(UITest, RichTextColoursGlyphsAndKeepsUnknownTags) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    TextLayout layout = font->Layout("Цена: <color=#ff0000>50</color> <b>шт</b>", 32, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false, 1, true);
    std::u32string shown;
    for (auto& g : layout.glyphs) shown.push_back(char32_t(g.codepoint));
    EXPECT_EQ(shown, U"Цена:50шт");
    ASSERT_EQ(layout.glyphs.size(), 9u);
    EXPECT_FALSE(layout.glyphs[0].color);
    ASSERT_TRUE(layout.glyphs[5].color);
    EXPECT_EQ(*layout.glyphs[5].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(layout.glyphs[7].color);

    // Not a tag we know, or rich text off: the brackets are text.
    EXPECT_EQ(font->Layout("a<x>b", 32, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false, 1, true).glyphs.size(), 5u);
    EXPECT_EQ(font->Layout("<b>a</b>", 32, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false, 1, false).glyphs.size(), 8u);
    EXPECT_EQ(font->Layout("<color=#zzzzzz>a", 32, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false, 1, true).glyphs.size(), 16u);
}

TEST_F(UITest, AnimatorsReachGraphicColoursAndRects) {
    GameObject* canvas = MakeCanvas();
    Image* icon = MakeImage("Icon", canvas, {0, 0}, {100, 100});
    auto alpha = AnimationProperties::Bind("alpha", *icon->gameObject());
    auto fill = AnimationProperties::Bind("fillAmount", *icon->gameObject());
    auto position = AnimationProperties::Bind("anchoredPosition", *icon->gameObject());
    ASSERT_TRUE(alpha && fill && position);
    const float half[] = {0.5f}, quarter[] = {0.25f}, moved[] = {30, -40};
    alpha(half);
    fill(quarter);
    position(moved);
    EXPECT_FLOAT_EQ(icon->color.a, 0.5f);
    EXPECT_FLOAT_EQ(icon->fillAmount, 0.25f);
    EXPECT_EQ(icon->rectTransform()->anchoredPosition, Vector2(30, -40));
    // An object without a graphic has nothing to fade.
    EXPECT_FALSE(AnimationProperties::Bind("alpha", *canvas));
}

// The renderer samples a sprite without mipmaps only where a pixel steps over few texels, so the step it
// measures must follow both directions of every triangle and the view's pixels per point.
TEST_F(UITest, TexelsPerPixelTakesTheLargerStepOfTheCommand) {
    UITexture texture;
    texture.width = texture.height = 128;
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto quad = [&](UIBatch& batch, Vector2 size, Vector2 at = {0, 0}) {
        const Vector2 pos[4] = {at, at + Vector2(size.x, 0), at + size, at + Vector2(0, size.y)};
        batch.AddQuad(&texture, pos, uv, Color::White());
    };
    struct Case {
        Vector2 size;
        Vector2 pixelsPerPoint;
        float texels;
    } cases[] = {
        {{128, 128}, {1, 1}, 1},       // drawn at its own size
        {{64, 64}, {1, 1}, 2},         // half size
        {{64, 64}, {2, 2}, 1},         // half size on a view twice as dense
        {{256, 256}, {1, 1}, 0.5f},    // magnified
        {{512, 64}, {1, 1}, 2},        // stretched one way, shrunk the other: the shrunk way counts
        {{128, 128}, {1, 0.25f}, 4},   // the view squeezes it vertically
    };
    for (const Case& c : cases) {
        UIBatch batch;
        quad(batch, c.size);
        ASSERT_EQ(batch.commands.size(), 1u);
        EXPECT_NEAR(batch.TexelsPerPixel(batch.commands[0], c.pixelsPerPoint), c.texels, 1e-4f)
            << c.size.x << "x" << c.size.y << " at " << c.pixelsPerPoint.x << "x" << c.pixelsPerPoint.y;
    }

    // One command of a large and a small quad: the small one decides. Plain colour samples nothing.
    UIBatch batch;
    quad(batch, {256, 256});
    quad(batch, {32, 32}, {300, 0});
    const Vector2 pos[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    batch.AddQuad(nullptr, pos, uv, Color::White());
    ASSERT_EQ(batch.commands.size(), 2u);
    EXPECT_NEAR(batch.TexelsPerPixel(batch.commands[0], {1, 1}), 4, 1e-4f);
    EXPECT_EQ(batch.TexelsPerPixel(batch.commands[1], {1, 1}), 0);
}

// The built-in circle and ring are drawn as a disc and a band of triangles: every pixel of the sprite that
// shows must still be covered, with the uv the whole rect gives it, and the transparent corners and hole
// left out. Drawn smaller than a quarter of the sprite, where mipmaps blur the edge, they stay whole quads.
TEST_F(UITest, RoundSpritesDrawOnlyTheirVisibleBand) {
    GameObject* canvas = MakeCanvas();
    struct Case {
        const char* sprite;
        float mostArea;  // of the rect
    } cases[] = {{"builtin/Circle", 0.82f}, {"builtin/Ring", 0.45f}};
    for (const Case& c : cases) {
        Image* image = MakeImage(c.sprite, canvas, {0, 0}, {300, 200});  // stretched: an ellipse
        image->sprite = AssetRef<Sprite>(c.sprite);
        Sprite* sprite = image->sprite.get();
        UIBatch batch;
        UIFrame frame = image->rectTransform()->Frame();
        image->Populate(batch, frame);
        ASSERT_EQ(batch.commands.size(), 1u) << c.sprite;
        Vector2 lo = frame.ToScreen(frame.rect.min()), size = frame.ToScreen(frame.rect.max()) - lo;

        // The triangles' uv follows the rect, and their area is a part of it.
        float area = 0;
        std::vector<std::array<Vector2, 3>> triangles;
        for (size_t i = 0; i < batch.indices.size(); i += 3) {
            std::array<Vector2, 3> t;
            for (int k = 0; k < 3; ++k) {
                const UIVertex& v = batch.vertices[batch.indices[i + size_t(k)]];
                t[size_t(k)] = {v.x, v.y};
                EXPECT_NEAR(v.x, lo.x + v.u * size.x, 1e-2f) << c.sprite;
                EXPECT_NEAR(v.y, lo.y + v.v * size.y, 1e-2f) << c.sprite;
                EXPECT_GE(v.u, -1e-5f);
                EXPECT_LE(v.u, 1 + 1e-5f);
            }
            area += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
            triangles.push_back(t);
        }
        EXPECT_LT(area, c.mostArea * size.x * size.y) << c.sprite;
        auto covered = [&](Vector2 p) {
            for (const auto& t : triangles) {
                float d0 = (t[1].x - t[0].x) * (p.y - t[0].y) - (t[1].y - t[0].y) * (p.x - t[0].x);
                float d1 = (t[2].x - t[1].x) * (p.y - t[1].y) - (t[2].y - t[1].y) * (p.x - t[1].x);
                float d2 = (t[0].x - t[2].x) * (p.y - t[2].y) - (t[0].y - t[2].y) * (p.x - t[2].x);
                if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
            }
            return false;
        };
        // Every texel with any alpha, and its neighbours (what filtering blends in), lies under a triangle.
        int visible = 0;
        for (int y = 0; y < sprite->height(); ++y)
            for (int x = 0; x < sprite->width(); ++x) {
                float most = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) most = std::max(most, sprite->PixelAt(x + dx, y + dy).a);
                if (most == 0) continue;
                ++visible;
                Vector2 uv{(float(x) + 0.5f) / float(sprite->width()), (float(y) + 0.5f) / float(sprite->height())};
                EXPECT_TRUE(covered(lo + uv * size)) << c.sprite << " texel " << x << "," << y;
            }
        EXPECT_GT(visible, 1000) << c.sprite;

        // Small: the whole quad.
        image->rectTransform()->sizeDelta = {24, 24};
        UIBatch small;
        image->Populate(small, image->rectTransform()->Frame());
        EXPECT_EQ(small.indices.size(), 6u) << c.sprite;
    }
}
