/*
 * Checks choosing a language, looking up its terms, falling back to English, reading the system
 * locale and upper-casing text. The data root and the chosen language are state shared by the
 * whole process, so the fixture points the root at a temporary folder with two small language
 * files and resets Localization before and after each test. The last two tests do without the
 * fixture: one needs only strings, the other reads the shipped files.
 */
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/localization/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::filesystem::path previousRoot;

    void SetUp() override {
        previousRoot = Resources::DataRoot();
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("gearkeep-loc-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(root / "assets/localization");
        Resources::SetDataRoot(root);
        // Drops the language an earlier test chose, so the first lookup starts afresh from the
        // files written below.
        Localization::Reset();
        Write("en", R"({"Use": "Use", "YouGotGears": "You got {[COUNT]} gears"})");
        Write("ru", R"({"Use": "Взять", "YouGotGears": "Получено шестерёнок: {[COUNT]}"})");
    }
    void TearDown() override {
        Localization::Reset();
        Resources::SetDataRoot(previousRoot);
        std::error_code ec;
        // With an error code a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(root, ec);
    }
    // Replaces the file if it exists, which lets a test damage a language that SetUp wrote. The
    // stream is a temporary, so the file is closed and complete when Write returns.
    void Write(const std::string& language, const std::string& text) {
        std::ofstream(root / "assets/localization" / (language + ".json"), std::ios::binary) << text;
    }
};

TEST_F(LocalizationTest, LooksUpTermsOfTheChosenLanguage) {
    int changes = 0;
    // Choosing en and then ru makes two calls. The switch back to en comes after the removal and
    // must leave the count at 2.
    int id = Localization::AddLanguageListener([&] { ++changes; });
    EXPECT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(Localization::Get("Use"), "Use");
    EXPECT_EQ(Localization::Get("NoSuchTerm"), "");
    EXPECT_FALSE(Localization::HasTerm("NoSuchTerm"));
    EXPECT_TRUE(Localization::SetLanguage("ru"));
    EXPECT_EQ(Localization::Language(), "ru");
    EXPECT_EQ(Localization::Get("Use"), "Взять");
    EXPECT_EQ(Localization::Get("YouGotGears"), "Получено шестерёнок: {[COUNT]}");
    EXPECT_EQ(changes, 2);
    Localization::RemoveLanguageListener(id);
    Localization::SetLanguage("en");
    EXPECT_EQ(changes, 2);
}

TEST_F(LocalizationTest, UnknownOrDamagedLanguageFallsBackToEnglish) {
    struct Case {
        const char* language;
        const char* file;  // nullptr: no file
    };
    for (Case c : {Case{"de", nullptr}, Case{"fr", "{ not json"}, Case{"../en", nullptr}}) {
        SCOPED_TRACE(c.language);
        if (c.file) Write(c.language, c.file);
        // A new capture for each case, so the two errors counted below belong to this one
        // SetLanguage call.
        LogCapture log;
        EXPECT_FALSE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::Language(), "en");
        EXPECT_EQ(Localization::Get("Use"), "Use");
        EXPECT_EQ(log.Count(LogLevel::Error), 2);  // what was wrong, and the fallback
    }
}

TEST_F(LocalizationTest, TermThatIsNotTextIsSkippedAndTheRestLoads) {
    Write("ru", R"({"Use": 5, "Music": "Музыка"})");
    LogCapture log;
    EXPECT_TRUE(Localization::SetLanguage("ru"));
    // A skipped term reads as empty, like an unknown one; the English text does not stand in for
    // it.
    EXPECT_EQ(Localization::Get("Use"), "");
    EXPECT_EQ(Localization::Get("Music"), "Музыка");
    EXPECT_TRUE(log.ContainsError("localization/ru.json: /Use: expected a text"));
}

TEST_F(LocalizationTest, LanguageComesFromTheSystemLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The part before the separator decides, in either case of letters: RU_ru gives ru, while run
    // only begins with those letters and gives en. Languages without a translation give en too.
    for (Case c : {Case{"ru_RU.UTF-8", "ru"}, Case{"ru", "ru"}, Case{"RU_ru", "ru"}, Case{"ru_UA@euro", "ru"}, Case{"en_US.UTF-8", "en"},
                   Case{"de_DE", "en"}, Case{"C", "en"}, Case{"POSIX", "en"}, Case{"", "en"}, Case{"run", "en"}})
        EXPECT_EQ(Localization::LanguageFromLocale(c.locale), c.language) << c.locale;

    // LC_ALL beats LC_MESSAGES beats LANG; an empty variable does not count.
    std::optional<std::string> saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // An optional tells an unset variable from an empty one. The value is copied, because the
    // setenv calls below may invalidate the pointer getenv returned.
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(Localization::SystemLanguage(), "ru");
    // Holds only while no language has been chosen since the Reset in SetUp, so a SetLanguage call
    // above this line would break it.
    EXPECT_EQ(Localization::Language(), "ru");  // first use picks the system language
    EXPECT_EQ(Localization::Get("Use"), "Взять");
    // LC_MESSAGES still says ru here, so the answer en shows that a filled LC_ALL wins.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(Localization::SystemLanguage(), "en");
    // Later tests in the process see the same environment. The checks above are EXPECT, not
    // ASSERT, so a failed one still reaches this loop.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(LocalizationText, UpperCaseCoversCyrillic) {
    EXPECT_EQ(Localization::ToUpper("Звук: вкл"), "ЗВУК: ВКЛ");
    // ё lies outside the main run of Cyrillic letters: its capital is 0x50 code points lower,
    // while for а to я the distance is 0x20.
    EXPECT_EQ(Localization::ToUpper("ёлка"), "ЁЛКА");
    EXPECT_EQ(Localization::ToUpper("Music on, café"), "MUSIC ON, CAFÉ");
    // ÷ sits among the small Latin letters, and the 0x20 step that turns é into É would make it ×.
    EXPECT_EQ(Localization::ToUpper("€5 ÷"), "€5 ÷");
}

// The shipped language files: valid, and every language has every term of English.
TEST(LocalizationAssets, ShippedLanguagesHaveTheSameTerms) {
    auto read = [](const char* language) {
        auto text = Resources::ReadFile(std::filesystem::path(GEARKEEP_DATA_ROOT) / "assets/localization" / (std::string(language) + ".json"));
        EXPECT_TRUE(text.has_value()) << language;
        // A missing file is parsed as empty text, which gives a discarded value, so the object
        // check below fails with the language's name and nothing throws.
        auto doc = nlohmann::json::parse(text.value_or(""), nullptr, false);
        EXPECT_TRUE(doc.is_object()) << language;
        return doc;
    };
    auto en = read("en");
    auto ru = read("ru");
    for (auto it = en.begin(); it != en.end(); ++it) {
        EXPECT_TRUE(it->is_string()) << it.key();
        EXPECT_TRUE(ru.contains(it.key())) << "ru lacks " << it.key();
    }
    // Every English term is in ru by now, so equal sizes mean that ru has no extra ones.
    EXPECT_EQ(en.size(), ru.size());
}

}  // namespace
