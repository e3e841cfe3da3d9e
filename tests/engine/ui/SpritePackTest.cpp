// The build's sprite pack: a packed sprite loads with the pixels its PNG decodes to, and a pack that is
// missing, stale for a file or damaged falls back to the PNG with one log line, never a wrong image.
#include "engine/ui/SpritePack.h"

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "tests/engine/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives each test a small asset tree of its own, with three sprites copied from the real assets,
// and a pack written from that tree. Tests ask SpritePack::Find directly and also load through
// Sprite::Load, compare the bytes with a fresh decode of the PNG, and count captured log lines.
// The current pack is static state that outlives a fixture, so it is set once the pack is written
// and cleared before the base teardown.
class SpritePackTest : public SceneDataTest {
protected:
    fs::path pack;
    void SetUp() override {
        SceneDataTest::SetUp();
        const fs::path real = previousRoot / "assets";
        for (const char* sprite : {"sprites/hud/Heart.png", "sprites/ui/Knob.png", "sprites/ui/Panel.png"}) {
            fs::create_directories((root / "assets" / sprite).parent_path());
            fs::copy_file(real / sprite, root / "assets" / sprite);
        }
        fs::copy_file(real / "sprites/ui/Panel.json", root / "assets/sprites/ui/Panel.json");
        // The copies come before Write, so the pack describes the files exactly as they now stand
        // in the tree.
        pack = root / "sprites.pack";
        std::string error;
        ASSERT_TRUE(SpritePack::Write(root / "assets", pack, error)) << error;
        SpritePack::SetFile(pack);
    }
    void TearDown() override {
        SpritePack::SetFile({});
        SceneDataTest::TearDown();
    }
    // A PNG that fails to decode gives an empty vector, which cannot equal the pixels of a real
    // sprite, so the comparison fails.
    std::vector<uint8_t> Decoded(const char* sprite) {
        std::string reason;
        auto px = SpritePack::DecodePng(*Resources::ReadFile(root / "assets" / sprite), reason);
        return px ? px->rgba : std::vector<uint8_t>();
    }
    static std::vector<uint8_t> PixelsOf(const Sprite& s) {
        std::vector<uint8_t> out;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                Color c = s.PixelAt(x, y);
                // Rounds rather than truncates: a float a hair below 128 / 255 must come back as
                // 128, not 127.
                for (float v : {c.r, c.g, c.b, c.a}) out.push_back(uint8_t(std::lround(v * 255)));
            }
        return out;
    }
};

TEST_F(SpritePackTest, APackedSpriteHasThePixelsOfItsPng) {
    LogCapture log;
    for (const char* sprite : {"sprites/hud/Heart.png", "sprites/ui/Knob.png"}) {
        SCOPED_TRACE(sprite);
        auto packed = SpritePack::Find(sprite, root / "assets" / sprite);
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->rgba, Decoded(sprite));
        EXPECT_EQ(packed->width * packed->height * 4, int(packed->rgba.size()));
    }
    auto panel = Sprite::Load("sprites/ui/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(PixelsOf(*panel), Decoded("sprites/ui/Panel.png"));
    EXPECT_GT(panel->border.x, 0) << "its border still comes from its .json";
    // The path given is a real file, so only the unknown name can make this lookup fail.
    EXPECT_FALSE(SpritePack::Find("sprites/hud/Nothing.png", root / "assets/sprites/hud/Heart.png")) << "not packed";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpritePackTest, AChangedPngIsDecodedAgainAndSaidOnce) {
    const fs::path heart = root / "assets/sprites/hud/Heart.png";
    // Only the time moves; the bytes stay the same. So a pack entry counts as stale by its file's
    // time, even when the pixels would still match.
    fs::last_write_time(heart, fs::last_write_time(heart) + std::chrono::seconds(2));
    LogCapture log;
    EXPECT_FALSE(SpritePack::Find("sprites/hud/Heart.png", heart));
    EXPECT_FALSE(SpritePack::Find("sprites/hud/Heart.png", heart));
    EXPECT_TRUE(SpritePack::Find("sprites/ui/Knob.png", root / "assets/sprites/ui/Knob.png")) << "the others still count";
    auto sprite = Sprite::Load("sprites/hud/Heart");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(PixelsOf(*sprite), Decoded("sprites/hud/Heart.png"));
    // Two failed lookups and one Sprite::Load have met the stale entry by now, yet they share a
    // single line.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("changed since the pack was made"));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);

    // The pack made again in its place (as the build does) is read again, not taken for the one before.
    std::string error;
    // Written to the same path with no new SetFile, so Find itself has to notice that the file was
    // replaced.
    ASSERT_TRUE(SpritePack::Write(root / "assets", pack, error)) << error;
    auto repacked = SpritePack::Find("sprites/hud/Heart.png", heart);
    ASSERT_TRUE(repacked);
    EXPECT_EQ(repacked->rgba, Decoded("sprites/hud/Heart.png"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SpritePackTest, AMissingOrDamagedPackFallsBackToThePngs) {
    const std::string whole = *Resources::ReadFile(pack);
    // Returns a copy of the good pack with one byte replaced; whole stays intact for the other
    // cases.
    auto with = [&](size_t at, char c) {
        std::string s = whole;
        s[at] = c;
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;  // empty: no pack at all
        // A missing pack logs its one line below warning level, hence 0 here while the line count
        // is still 1.
        int warnings;
    };
    const Case cases[] = {
        {"missing", "", 0},
        {"not a pack", "GIF89a" + whole.substr(6), 1},
        {"cut short", whole.substr(0, whole.size() / 2), 1},
        {"cut in its index", whole.substr(0, 40), 1},
        {"index size beyond the file", with(15, char(0x7F)), 1},
        // the high byte of the first entry's offset (entries are in name order: Heart first)
        {"an offset beyond the file", with(16 + 2 + std::string("sprites/hud/Heart.png").size() + 8 + 8 + 4 + 4 + 7, char(0x7F)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed even when nothing is written after, or the missing case would find the pack from
        // SetUp.
        fs::remove(pack);
        if (!c.bytes.empty()) std::ofstream(pack, std::ios::binary) << c.bytes;
        LogCapture log;
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(SpritePack::Find("sprites/hud/Heart.png", root / "assets/sprites/hud/Heart.png"));
        // Without this the load could return the sprite cached by the previous case and never
        // touch the damaged pack.
        Assets::ClearCache();
        auto sprite = Sprite::Load("sprites/hud/Heart");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(PixelsOf(*sprite), Decoded("sprites/hud/Heart.png"));
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        EXPECT_EQ(log.Lines().size(), 1u) << "one line for the pack as it is";
    }
}

}  // namespace
