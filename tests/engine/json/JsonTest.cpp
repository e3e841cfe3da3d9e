/*
 * Checks how records are written and read through their own Visit methods. Sample's defaults are
 * the value under test, the expected fallback for fields that cannot be read and, in kSampleText,
 * the expected bytes. Reading takes two routes, straight from the text with Read and through a
 * parsed document with FromValue, and both must agree. Text that is not one valid JSON object must
 * yield no record and leave an existing one alone.
 */
#include <gtest/gtest.h>

#include "engine/json/Json.h"

namespace {

// The values have gaps, so a stored number cannot be mistaken for the position in the list: Bright
// is written as 10, not 2.
enum class Shade { None = 0, Dark = 2, Bright = 10 };

struct Inner {
    int count = 1;
    Shade shade = Shade::Dark;
    template <class V>
    void Visit(V& v) {
        v.Field("count", count);
        v.Field("shade", shade);
    }
    bool operator==(const Inner&) const = default;
};

// One field of every kind a stored record or asset uses, declared out of alphabetical order.
struct Sample {
    int zeta = 7;
    bool flag = true;
    Shade shade = Shade::Bright;
    std::string name = "box";
    Vector2Int place{3, 0};
    // Written as 0.1, the shortest text that gives this float back; widened to double first it
    // would come out as 0.10000000149011612.
    float speed = 0.1f;
    std::vector<Inner> items{Inner{}, Inner{5, Shade::None}};
    std::vector<bool> seen{false, true};
    std::array<Vector2Int, 2> pair{Vector2Int{1, 3}, Vector2Int{2, 3}};
    // Listed with _b first, but std::map sorts its keys, so the text has _a first.
    std::map<std::string, std::string> paths{{"_b", "templates/B"}, {"_a", "templates/A"}};
    // Too large for 32 bits, so a reader or writer that goes through int would fail on it.
    long long big = 5000000000LL;
    // One list of fields serves both writing and reading, and its order is the order of the keys
    // in the text. Reordering these calls breaks the comparison with kSampleText.
    template <class V>
    void Visit(V& v) {
        v.Field("zeta", zeta);
        v.Field("flag", flag);
        v.Field("shade", shade);
        v.Field("name", name);
        v.Field("place", place);
        v.Field("speed", speed);
        v.Field("items", items);
        v.Field("seen", seen);
        v.Field("pair", pair);
        v.Field("paths", paths);
        v.Field("big", big);
    }
    bool operator==(const Sample&) const = default;
};

const char* kSampleText =
    R"({"zeta":7,"flag":true,"shade":10,"name":"box","place":{"x":3,"y":0},"speed":0.1,)"
    R"("items":[{"count":1,"shade":2},{"count":5,"shade":0}],"seen":[false,true],)"
    R"("pair":[{"x":1,"y":3},{"x":2,"y":3}],"paths":{"_a":"templates/A","_b":"templates/B"},"big":5000000000})";

TEST(Json, WritesCompactInDeclarationOrderAndReadsBack) {
    Sample s;
    EXPECT_EQ(Json::Write(s), kSampleText);
    auto back = Json::Read<Sample>(kSampleText);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
    EXPECT_EQ(Json::Write(*back), kSampleText);
    EXPECT_EQ(Json::Dump(Json::ToValue(s)), kSampleText);  // the document path agrees
}

TEST(Json, MissingWrongAndUnknownKeysKeepDefaults) {
    Sample defaults;
    struct Case {
        const char* text;
        Sample expected;
    };
    auto with = [&](auto change) {
        Sample s = defaults;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"{}", defaults},
        {R"({"unknown":[1,2,{"x":1}],"zeta":8})", with([](Sample& s) { s.zeta = 8; })},
        {R"({"zeta":"8","flag":1,"shade":null,"name":3,"place":[1,2],"speed":"fast"})", defaults},
        {R"({"zeta":3.7,"big":1e30})", defaults},  // no silent truncation
        {R"({"zeta":2147483648})", defaults},      // out of range for int
        {R"({"zeta":-2147483648})", with([](Sample& s) { s.zeta = -2147483647 - 1; })},
        {R"({"place":{"y":5}})", with([](Sample& s) {
             // Only y is in the text; x keeps the 3 of Sample's default place.
             s.place = {3, 5};
         })},
        {R"({"items":[{"count":9},7,{}]})", with([](Sample& s) {
             // The list is replaced, and its elements start from Inner's defaults, not from the
             // old elements: the second one becomes {1, Dark}, although the default list held {5,
             // None} there.
             s.items = {Inner{9, Shade::Dark}, Inner{}, Inner{}};
         })},
        {R"({"items":{}})", defaults},
        {R"({"seen":[true,3,false]})", with([](Sample& s) {
             // An element of the wrong type keeps its place as false, so the ones after it do not
             // shift.
             s.seen = {true, false, false};
         })},
        {R"({"pair":[{"x":9,"y":9}]})", defaults},                        // a fixed pair needs both
        {R"({"zeta":1,"zeta":2})", with([](Sample& s) { s.zeta = 2; })},  // the last duplicate wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = Json::Read<Sample>(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected);
        Sample fromDocument;
        ASSERT_TRUE(Json::FromValue(*Json::Parse(c.text), fromDocument));
        EXPECT_EQ(fromDocument, c.expected);
    }
}

TEST(Json, InvalidTextYieldsNoRecordAndNeverThrows) {
    // Nesting this deep would exhaust the stack of a reader that recurses without a limit.
    std::string deep(200000, '[');
    std::string longKey = "{\"" + std::string(1 << 20, 'k') + "\":1}";
    // The last text needs its explicit length of 18: without it the string would end at the zero
    // byte and leave a valid object.
    const std::string texts[] = {
        "",
        "   ",
        "{",
        R"({"zeta":1,})",
        R"({"zeta":)",
        "[1,2]",
        "5",
        "null",
        "\"text\"",
        "{'zeta':1}",
        "{\"name\":\"\xff\xfe\"}",
        deep,
        std::string("{\"zeta\":1}\0garbage", 18),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(Json::Read<Sample>(text).has_value());
        Sample untouched;
        // 99 is neither the default 7 nor the 1 that some of these texts hold, so both a reset and
        // a half-finished read would show.
        untouched.zeta = 99;
        EXPECT_FALSE(Json::ReadInto(text, untouched));
        EXPECT_EQ(untouched.zeta, 99);
    }
    EXPECT_TRUE(Json::Read<Sample>(longKey).has_value());
}

TEST(Json, WritingStrangeStringsStaysValid) {
    Sample s;
    s.name = std::string("quote\" slash\\ nl\n bad\xff end");
    std::string text = Json::Write(s);
    auto back = Json::Read<Sample>(text);
    ASSERT_TRUE(back.has_value());
    // The first 17 characters end with the line break. What the invalid byte after them turns into
    // is left open.
    EXPECT_EQ(back->name.substr(0, 17), "quote\" slash\\ nl\n");
}

}  // namespace
