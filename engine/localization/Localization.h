// Localised texts: term key → text of the current language, from assets/localization/<language>.json
// (a flat JSON object of term key → text). A missing term gives "".
//
//   label->SetText(Localization::Get("OutOfBombs"));
//   int id = Localization::AddLanguageListener([this] { Refresh(); });  // texts shown on screen
//
// The language comes from the system locale (LC_ALL, then LC_MESSAGES, then LANG: "ru…" → "ru",
// anything else → "en") unless SetLanguage chose one (the application's --language option).
#pragma once

#include <functional>
#include <string>
#include <string_view>

class Localization {
public:
    static inline const char* const kDefaultLanguage = "en";

    // The text of the term in the current language; "" when the language has no such term. The
    // reference lives until the language changes: keep a copy, not the reference.
    static const std::string& Get(std::string_view termKey);
    static bool HasTerm(std::string_view termKey);

    // The current language code ("en", "ru"). Chosen from the system locale on first use.
    static const std::string& Language();
    // Loads the language's texts and tells the listeners. A language without a readable file falls
    // back to English with one error line; returns false then.
    static bool SetLanguage(const std::string& language);

    // The language of the system locale, from the environment.
    static std::string SystemLanguage();
    // "ru_RU.UTF-8" → "ru"; "" / "C" / "POSIX" / "de_DE" → "en".
    static std::string LanguageFromLocale(std::string_view locale);

    // Upper case of a UTF-8 text: ASCII, Latin-1 letters and Cyrillic (labels shown in capitals must
    // work for Russian too); other characters pass unchanged.
    static std::string ToUpper(std::string_view text);

    // Called after the language changed (also when the same language is loaded again).
    static int AddLanguageListener(std::function<void()> listener);
    static void RemoveLanguageListener(int id);

    // Forgets the loaded texts, the chosen language and the listeners (tests; a new data folder).
    static void Reset();
};
