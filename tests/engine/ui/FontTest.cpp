// The packed atlas kept between runs: read back exactly as packed, packed anew (with one log line) when
// the kept file is damaged, and never used for another font file.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIBatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// What a font draws with: its atlas and where a line of text takes its glyphs from.
struct Drawn {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<float> glyphs;  // min, max and uv corners of every glyph of the sample
    bool operator==(const Drawn&) const = default;
};

// A null font gives a default Drawn with zero size and no pixels, which can't match a real atlas.
Drawn DrawnBy(const std::shared_ptr<Font>& font) {
    Drawn d;
    if (!font) return d;
    d.width = font->atlas()->width;
    d.height = font->atlas()->height;
    d.pixels = font->atlas()->pixels;
    // The sample mixes Cyrillic, Latin, a digit and two symbols, so glyphs from several character
    // ranges are compared.
    TextLayout layout = font->Layout("Жар-птица, Qg № 5 €", 40, {0, 0}, {0, 0}, TextAnchor::UpperLeft, false);
    for (const PlacedGlyph& g : layout.glyphs)
        d.glyphs.insert(d.glyphs.end(), {g.min.x, g.min.y, g.max.x, g.max.y, g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y});
    return d;
}

// The file must already exist, because the result of the read is dereferenced directly.
void Overwrite(const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes = *Resources::ReadFile(file);
    change(bytes);
    // Truncating matters when the change shortens the bytes, or an old tail would remain. The
    // temporary stream closes at the end of the statement, so the next load sees the whole file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class FontAtlasTest : public ::testing::Test {
protected:
    // The order matters: keeping is off while the reference is packed, so it can't come from a
    // kept file. The folder is removed but not created, which leaves its path free for each test.
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gearkeep-font-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        Font::KeepPackedAtlasesIn({});
        packed = DrawnBy(Font::Load("fonts/DejaVuSans"));  // packed, nothing kept
        // Without pixels every later comparison could succeed by matching one empty result with
        // another.
        ASSERT_GT(packed.pixels.size(), 0u);
        Font::KeepPackedAtlasesIn(folder);
    }
    // These settings outlive the fixture, so they are put back here, even when a failed assertion
    // ends a test while another data root is set.
    void TearDown() override {
        Font::KeepPackedAtlasesIn({});
        Resources::SetDataRoot(root);
        fs::remove_all(folder);
    }
    // The slash in the font name becomes a dash. The name says nothing about the font file's
    // contents.
    fs::path Kept() const { return folder / "fonts-DejaVuSans.atlas"; }

    const fs::path root = Resources::DataRoot();
    fs::path folder;
    Drawn packed;
};
}  // namespace

TEST_F(FontAtlasTest, AKeptAtlasIsReadBackAsPackedAndADamagedOneIsPackedAnew) {
    EXPECT_EQ(DrawnBy(Font::Load("fonts/DejaVuSans")), packed);
    ASSERT_TRUE(fs::exists(Kept()));
    const auto written = fs::last_write_time(Kept());
    {
        LogCapture capture;
        EXPECT_EQ(DrawnBy(Font::Load("fonts/DejaVuSans")), packed);
        EXPECT_TRUE(capture.Lines().empty());
        EXPECT_EQ(fs::last_write_time(Kept()), written);  // read, not packed and written again
    }

    const std::string good = *Resources::ReadFile(Kept());
    // Pixels are the last width × height bytes, one byte each: a 512 × 512 atlas would start them
    // 262144 bytes before the end.
    const size_t header = 40, pixels = good.size() - size_t(packed.width) * size_t(packed.height);
    struct Damage {
        const char* what;
        std::function<void(std::string&)> change;
    };
    // Both flips keep the length unchanged, so a size check alone would miss them. The replacement
    // passes its length of 8 because it ends in a zero byte, which would otherwise be cut off.
    const Damage damages[] = {
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"not an atlas", [](std::string& b) { b.replace(0, 8, "PNG\r\n\x1a\n\0", 8); }},
        {"a pixel flipped", [&](std::string& b) { b[pixels + 1234] ^= 0x40; }},
        {"a glyph record flipped", [&](std::string& b) { b[header + 5] ^= 0x01; }},
        {"a byte appended", [](std::string& b) { b.push_back('x'); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each case starts from the good bytes, so damage never adds up.
        Overwrite(Kept(), [&](std::string& b) {
            b = good;
            damage.change(b);
        });
        LogCapture capture;
        EXPECT_EQ(DrawnBy(Font::Load("fonts/DejaVuSans")), packed);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(capture.Lines()[0].text.find("is damaged"), std::string::npos) << capture.Lines()[0].text;
        // Equality to the byte also requires that packing the same font twice writes the same
        // file.
        EXPECT_EQ(*Resources::ReadFile(Kept()), good);  // packed anew and kept again
    }
}

TEST_F(FontAtlasTest, AnotherFontFileUnderTheSameNameIsPackedForItself) {
    ASSERT_TRUE(Font::Load("fonts/DejaVuSans"));  // the regular face is kept
    const fs::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(bold)) GTEST_SKIP() << "no " << bold;
    const fs::path other = folder / "data";
    fs::create_directories(other / "assets/fonts");
    fs::create_directories(other / "Resources");
    // Bold takes the regular face's file name, so both fonts compete for one kept file.
    fs::copy_file(bold, other / "assets/fonts/DejaVuSans.ttf");
    Resources::SetDataRoot(other);

    Font::KeepPackedAtlasesIn({});
    const Drawn boldPacked = DrawnBy(Font::Load("fonts/DejaVuSans"));
    // If both faces drew alike, the checks below could not tell a wrongly reused atlas from a
    // right one.
    ASSERT_NE(boldPacked, packed);
    Font::KeepPackedAtlasesIn(folder);
    {
        LogCapture capture;
        EXPECT_EQ(DrawnBy(Font::Load("fonts/DejaVuSans")), boldPacked);
        // A kept atlas of another font is not damage, so it must raise no warning.
        EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
    }
    Resources::SetDataRoot(root);
    EXPECT_EQ(DrawnBy(Font::Load("fonts/DejaVuSans")), packed);
}

TEST_F(FontAtlasTest, AFolderThatCannotHoldTheAtlasOnlyCostsTheKeeping) {
    // A plain file at this path keeps a folder of that name from being created.
    std::ofstream(folder.string()) << "a file where the folder should be";
    LogCapture capture;
    EXPECT_EQ(DrawnBy(Font::Load("fonts/DejaVuSans")), packed);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find("is not kept"), std::string::npos) << capture.Lines()[0].text;
}
