/*
 * Turns the command line into an AppOptions value or a single error message. ParseAppOptions walks
 * the arguments once: plain flags set their bool on the spot, while an option with a value is
 * looked up in a table of setters that check the text through the small parsers and store it. The
 * first bad argument ends the walk, so a result with an error may still hold the options read
 * before it. A repeated option overwrites the earlier value. The help text is a separate literal,
 * so a new option has to be added in both places.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace {

// from_chars skips no leading blanks, takes no '+' and fails on empty text; comparing end with the
// end of the text also refuses trailing characters, as in "12px". out is written only on success.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// For an unsigned type from_chars accepts no minus sign, so "-1" fails instead of wrapping round
// to a huge number; a value past 64 bits fails through ec.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool ParseFloat(const std::string& text, float& out) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as numbers, which is why isfinite is tested as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A language code as the localisation files are named: two or three lower-case letters, optionally
// followed by a region ("en", "ru", "pt-br"). Anything else would name a file outside the folder.
bool ValidLanguage(const std::string& code) {
    if (code.size() < 2 || code.size() > 8) return false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        bool letter = c >= 'a' && c <= 'z';
        // A separator needs two characters before it and one after: "pt-br" passes with '-' at
        // index 2, while "p-tbr" and "pt-" fail. Dots and slashes never pass, so the code cannot
        // form a path.
        bool separator = (c == '-' || c == '_') && i >= 2 && i + 1 < code.size();
        if (!letter && !separator) return false;
    }
    return true;
}

}  // namespace

AppOptionsResult ParseAppOptions(const std::vector<std::string>& args) {
    AppOptionsResult result;
    // The setters below hold references into result, so the table must not outlive it.
    AppOptions& o = result.options;

    using Setter = std::function<std::string(const std::string&)>;  // returns an error, or ""
    auto sizeSetter = [](int& field, const char* name) {
        // field is bound to the caller's int itself, not to the parameter, so the returned setter
        // stays valid after sizeSetter returns.
        return [&field, name](const std::string& v) -> std::string {
            long long n = 0;
            if (!ParseInt(v, 16, 8192, n)) return std::string(name) + " wants a whole number of pixels from 16 to 8192, not \"" + v + "\"";
            field = static_cast<int>(n);
            return "";
        };
    };
    const std::map<std::string, Setter> valued = {
        {"--data-dir",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--data-dir wants a folder";
             o.dataDir = v;
             return "";
         }},
        {"--data-root",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--data-root wants the folder that holds Resources/ and assets/";
             o.dataRoot = v;
             return "";
         }},
        {"--scene",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--scene wants a scene name";
             o.scene = v;
             return "";
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             uint64_t seed = 0;
             if (!ParseUnsigned(v, seed)) return "--seed wants a non-negative whole number, not \"" + v + "\"";
             // The optional becomes set even for 0, so "--seed 0" is a chosen seed and not the
             // absence of one.
             o.seed = seed;
             return "";
         }},
        {"--frames",
         [&](const std::string& v) -> std::string {
             long long n = 0;
             // 0 is refused because in AppOptions it stands for running until quit; the upper
             // bound keeps the cast to int lossless.
             if (!ParseInt(v, 1, 100000000, n)) return "--frames wants a whole number of at least 1, not \"" + v + "\"";
             o.frames = static_cast<int>(n);
             return "";
         }},
        {"--script",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--script wants a file";
             o.script = v;
             return "";
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             if (v.empty()) return "--screenshot wants a file";
             o.screenshot = v;
             return "";
         }},
        {"--language",
         [&](const std::string& v) -> std::string {
             if (!ValidLanguage(v)) return "--language wants a language code such as en or ru, not \"" + v + "\"";
             o.language = v;
             return "";
         }},
        {"--width", sizeSetter(o.width, "--width")},
        {"--height", sizeSetter(o.height, "--height")},
        {"--frame-time",
         [&](const std::string& v) -> std::string {
             float t = 0;
             if (!ParseFloat(v, t) || t <= 0 || t > 1) return "--frame-time wants seconds above 0 and at most 1, not \"" + v + "\"";
             o.frameTime = t;
             return "";
         }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--script=a=b.txt" yields "a=b.txt". Flags were matched
        // whole above, so "--headless=1" arrives here, is not in the table and is reported as
        // unknown.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto it = valued.find(arg);
        if (it == valued.end()) {
            result.error = "unknown option \"" + args[i] + "\" (see --help)";
            return result;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = arg + " wants a value";
                return result;
            }
            // The next argument is taken whatever it looks like: "--scene --seed" names a scene
            // "--seed". Advancing i keeps the loop from reading the value as an option.
            value = args[++i];
        }
        if (std::string error = it->second(value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    return result;
}

std::string AppOptionsHelp(const std::string& programName) {
    // The defaults quoted in this text repeat the initialisers in AppOptions and must change
    // together with them.
    return "Usage: " + programName +
           " [options]\n"
           "  --headless            run without a window (offscreen video, no sound) at a fixed frame time\n"
           "  --data-dir DIR        keep the settings store in DIR instead of the user's data folder\n"
           "  --data-root DIR       read Resources/ and assets/ from DIR (also: the GEARKEEP_DATA variable)\n"
           "  --scene NAME          open this scene first\n"
           "  --seed N              seed the random numbers (the same seed repeats a headless run)\n"
           "  --frames N            stop after N frames\n"
           "  --script FILE         play scripted input from FILE (format: docs/script.md)\n"
           "  --screenshot FILE     write a PNG of the last frame to FILE\n"
           "  --language CODE       show texts in this language (en, ru) instead of the system's\n"
           "  --width N, --height N size of the window (or of the headless view) in pixels, default 1280 x 720\n"
           "  --frame-time SECONDS  length of a headless frame, default 1/60\n"
           "  --verbose             write the debug lines to the log too\n"
           "  --help                print this text\n";
}
