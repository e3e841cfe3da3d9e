// The fast JSON reader must give exactly nlohmann's documents: every game file, and a table of texts at
// the edges of the grammar (where it either reads them itself or hands them over).
#include "engine/json/JsonText.h"

#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace {

// The same value types all the way down: dump() writes a signed 1 and an unsigned 1 alike.
template <class J>
bool SameTypes(const J& a, const J& b) {
    // Equal sizes are settled first, so the loops below can walk both values in step without
    // running past the end of b.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array())
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameTypes(a[i], b[i])) return false;
    // Keys are not compared here; the caller compares the dumps, which hold them in order.
    if (a.is_object())
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
            if (!SameTypes(*it, *jt)) return false;
    return true;
}

// J matters: ordered_json keeps keys as they come in the text and json sorts them, so the callers
// run both.
template <class J>
void ExpectSameAsNlohmann(std::string_view text) {
    const J fast = JsonText::Parse<J>(text);
    // The last argument turns exceptions off: invalid text gives a discarded value, which can be
    // compared like a result.
    const J reference = J::parse(text, nullptr, false);
    ASSERT_EQ(fast.is_discarded(), reference.is_discarded());
    if (!reference.is_discarded()) {
        EXPECT_EQ(fast.dump(), reference.dump());  // tells 1 from 1.0 and keeps key order
        EXPECT_TRUE(SameTypes(fast, reference));
    }
}

TEST(JsonTextTest, EveryGameFileReadsAsNlohmannReadsIt) {
    int files = 0;
    for (const char* folder : {"assets", "Resources"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Resources::DataRoot() / folder)) {
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().string());
            auto text = Resources::ReadFile(entry.path());
            ASSERT_TRUE(text);
            ExpectSameAsNlohmann<nlohmann::ordered_json>(*text);
            ExpectSameAsNlohmann<nlohmann::json>(*text);
            ++files;
        }
    }
    // Guards against a walk that finds next to nothing and so passes without comparing anything.
    EXPECT_GT(files, 300);
}

TEST(JsonTextTest, TheEdgesOfTheGrammarReadAsNlohmannReadsThem) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // Valid and invalid texts stand side by side without a mark, because nlohmann's own result
    // decides what is expected. A new edge case needs only its text.
    const std::string texts[] = {
        R"({"b":1,"a":2,"b":3})",  // a repeated key
        R"([0, -0, 1, -1, 18446744073709551615, -9223372036854775808, 1.5, 1e3, 1E-3, -0.0, 2.0, 0.1, 123456789.125e-2])",
        "[18446744073709551616, -9223372036854775809]",  // beyond 64 bits: doubles
        "1e400", "[01]", "[1.]", "[.5]", "[+1]", "[-]", "[1e]", "[1,]", R"({"a":1,})", "{a:1}", R"({"a" 1})", "[1 2]",
        R"(["\u00e9\ud83d\ude00", "\u0000"])", R"(["tab\tq\"\\\/\b\f\n\r"])", "[\"\\x\"]",
        "[\"a\x01b\"]", "\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80\"",
        "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"", "\"\x80\"",
        "\xEF\xBB\xBF{}", "", "   ", "nul", "true false", "  null \n", deep, "\"unterminated",
        R"({"x":[{"y":null,"z":[true,false]}],"w":{},"v":[]})",
    };
    for (const std::string& text : texts) {
        // Cut short so that the 600 brackets of the deep text do not flood a failure message.
        SCOPED_TRACE(text.substr(0, 80));
        ExpectSameAsNlohmann<nlohmann::ordered_json>(text);
        ExpectSameAsNlohmann<nlohmann::json>(text);
    }
}

// Numbers the way our files and generators write them, and the cases around the fast path's limits:
// the same double as std::from_chars.
TEST(JsonTextTest, NumbersReadAsTheNearestDouble) {
    // Several of these sit on limits of double: 1e22 is the last power of ten it holds exactly,
    // 9007199254740993 is 2^53 + 1 and lies halfway between two doubles, 5e-324 rounds to the
    // smallest positive one.
    std::vector<std::string> texts = {"0", "-0", "0.0", "-0.0", "1", "0.1", "0.05", "1.50", "123456789012345", "1234567890123456",
                                      "0.000000000000000000000001", "1e22", "1e23", "9007199254740993", "1e-22", "1e-23",
                                      "4.35", "-0.70710677", "1e308", "2.2250738585072014e-308", "5e-324", "1.7976931348623157e308"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The shift leaves 53 random bits, which a double holds exactly. The exponent runs from
        // -60 to 19, so magnitudes stay below 2^72.
        const double v = std::ldexp(double(random() >> 11), int(random() % 80) - 60) * (random() % 2 ? 1 : -1);
        char buffer[64];
        // From 1 to 17 significant digits; 17 are enough to tell any two doubles apart. %g
        // switches to an exponent for very large or small values, so both notations occur.
        std::snprintf(buffer, sizeof buffer, "%.*g", int(1 + random() % 17), v);
        texts.push_back(buffer);
        // Plain notation with 0 to 8 decimals. Dividing by 1e6 keeps the value below about 4.7e15,
        // so the text fits the buffer easily.
        std::snprintf(buffer, sizeof buffer, "%.*f", int(random() % 9), v / 1e6);
        texts.push_back(buffer);
    }
    for (const std::string& text : texts) {
        double fast = 0, reference = 0;
        // ASSERT stops at the first bad number instead of reporting up to 40000 of them.
        ASSERT_TRUE(JsonText::ReadDouble(text.data(), text.data() + text.size(), fast)) << text;
        std::from_chars(text.data(), text.data() + text.size(), reference);
        // Compares the bits, since == would take -0.0 and 0.0 as equal.
        ASSERT_EQ(std::memcmp(&fast, &reference, sizeof fast), 0) << text << ": " << fast << " against " << reference;
    }
    double out = 0;
    const std::string_view huge = "1e400";
    // No finite double is near this value, so the reader must report failure and not hand back an
    // infinity.
    EXPECT_FALSE(JsonText::ReadDouble(huge.data(), huge.data() + huge.size(), out));
}

}  // namespace
