/*
 * Keeps the texts of one language in memory and looks them up by term key. All functions work on
 * one shared State. The first lookup loads the language found in the environment, and SetLanguage
 * replaces the texts as a whole and then calls the listeners. References returned by Get point
 * into that State, so they hold only until the next SetLanguage or Reset.
 */
#include "engine/localization/Localization.h"

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {
struct Listener {
    int id;
    std::function<void()> fn;
};

struct State {
    bool loaded = false;
    std::string language;
    // std::less<> lets find take a string_view without building a std::string for each lookup.
    std::map<std::string, std::string, std::less<>> texts;
    std::vector<Listener> listeners;
    int nextListener = 1;
};

State& S() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static State state;
    return state;
}

// Get returns a reference, so a missing term needs a string that outlives the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// Language codes name files: letters only, so "../x" never leaves the folder.
bool ValidCode(const std::string& code) {
    // A hyphen passes as well, capitals do not: "pt-br" is accepted, "pt-BR" is refused.
    return !code.empty() && code.size() <= 8 &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::islower(c) || c == '-'; });
}

// The texts of one language, or nothing (with one line) when its file is missing or unreadable.
// A value that is not text is skipped with a line of its own, the other terms still load.
std::optional<std::map<std::string, std::string, std::less<>>> ReadLanguage(const std::string& language) {
    const std::string file = "localization/" + language + ".json";
    if (!ValidCode(language)) {
        Debug::LogError("Localization: \"" + language + "\" is not a language code");
        return std::nullopt;
    }
    std::optional<std::filesystem::path> contained = AssetPaths::Resolve(file);
    auto text = contained ? Resources::ReadFile(*contained) : std::nullopt;
    if (!text) {
        Debug::LogError("Localization: " + file + ": file not found");
        return std::nullopt;
    }
    auto doc = JsonText::Parse<nlohmann::json>(*text);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Localization: " + file + ": expected a JSON object of term key → text");
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> texts;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_string()) {
            Debug::LogError("Localization: " + file + ": /" + it.key() + ": expected a text");
            continue;
        }
        texts.emplace(it.key(), it->get<std::string>());
    }
    return texts;
}

void Notify() {
    // Because the loop runs over a copy, a listener removed during the round is still called in
    // it, and one added waits for the next change.
    auto listeners = S().listeners;  // a listener may remove itself
    for (auto& l : listeners) l.fn();
}

void EnsureLoaded() {
    if (!S().loaded) Localization::SetLanguage(Localization::SystemLanguage());
}
}  // namespace

std::string Localization::LanguageFromLocale(std::string_view locale) {
    // The third character must not be a letter: "ru", "RU" and "ru_RU.UTF-8" give "ru", while
    // "run" gives the default.
    if (locale.size() >= 2 && std::tolower(static_cast<unsigned char>(locale[0])) == 'r' &&
        std::tolower(static_cast<unsigned char>(locale[1])) == 'u' && (locale.size() == 2 || !std::isalpha(static_cast<unsigned char>(locale[2]))))
        return "ru";
    return kDefaultLanguage;
}

std::string Localization::SystemLanguage() {
    // POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty variable does not count.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LanguageFromLocale(value);
    }
    return kDefaultLanguage;
}

// Returns true only if the requested language itself was loaded; false can still mean that the
// default's texts are in place.
bool Localization::SetLanguage(const std::string& language) {
    auto& st = S();
    bool ok = true;
    auto texts = ReadLanguage(language);
    std::string chosen = language;
    if (!texts && language != kDefaultLanguage) {
        ok = false;
        Debug::LogError("Localization: no texts for \"" + language + "\", using " + kDefaultLanguage);
        chosen = kDefaultLanguage;
        texts = ReadLanguage(chosen);
    } else if (!texts) {
        ok = false;
    }
    // When the default can't be read either, the map becomes empty and lookups return the empty
    // string.
    st.texts = texts ? std::move(*texts) : std::map<std::string, std::string, std::less<>>();
    st.language = chosen;
    // Must be set before Notify: a listener that calls Get would otherwise load again from inside
    // this call. It is set after a failure too, so later lookups don't retry the file.
    st.loaded = true;
    Notify();
    return ok;
}

const std::string& Localization::Get(std::string_view termKey) {
    EnsureLoaded();
    auto it = S().texts.find(termKey);
    return it == S().texts.end() ? Empty() : it->second;
}

// Tells a missing term from one whose text is empty, which Get returns alike.
bool Localization::HasTerm(std::string_view termKey) {
    EnsureLoaded();
    return S().texts.find(termKey) != S().texts.end();
}

const std::string& Localization::Language() {
    EnsureLoaded();
    return S().language;
}

std::string Localization::ToUpper(std::string_view text) {
    std::string out;
    // Each mapped letter keeps its two-byte length, so the result is exactly as long as the input.
    out.reserve(text.size());
    size_t i = 0;
    auto put = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        }
    };
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Two-byte sequences hold every letter we map; anything else is copied byte for byte.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Joins five bits of the first byte with six of the second: я is D1 8F, giving 0x44F,
            // which becomes 0x42F and is written as D0 AF.
            uint32_t cp = (uint32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            if (cp >= 0x430 && cp <= 0x44F)
                cp -= 0x20;  // а..я
            else if (cp >= 0x450 && cp <= 0x45F)
                cp -= 0x50;  // ѐ..џ (ё)
            else if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
                cp -= 0x20;  // à..þ, not ÷
            put(cp);
            i += 2;
            continue;
        }
        out += (c >= 'a' && c <= 'z') ? char(c - 32) : char(c);
        ++i;
    }
    return out;
}

int Localization::AddLanguageListener(std::function<void()> listener) {
    // Ids start at 1 and go on counting through Reset, so an old id can't remove a listener added
    // later.
    int id = S().nextListener++;
    S().listeners.push_back({id, std::move(listener)});
    return id;
}

// An unknown id changes nothing, and the others keep their order.
void Localization::RemoveLanguageListener(int id) {
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const Listener& e) { return e.id == id; }), l.end());
}

// Listeners are dropped without being called. The next lookup loads the system language again.
void Localization::Reset() {
    auto& st = S();
    st.loaded = false;
    st.language.clear();
    st.texts.clear();
    st.listeners.clear();
}
