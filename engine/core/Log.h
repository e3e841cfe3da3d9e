// The log. Lines go to stderr and to any sinks that are attached (tests capture lines through
// LogCapture).
//
// Which call to use:
//   Debug::LogDebug   developer detail: state dumps, "count = …", "Start building level #…", step-by-step
//                     traces. Hidden unless the run asks for it (--verbose, Debug::SetLevel(LogLevel::Debug)).
//   Debug::Log        what a person running the game wants to see: the seed, the display, a screenshot
//                     written, a message shown without a HUD.
//   Debug::LogWarning something is off but the game goes on unchanged (stderr prefix "[warning] ").
//   Debug::LogError   bad data or a failure with a fallback taken (stderr prefix "[error] ").
// The prefixes are stable so that scripts can grep for them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// In increasing order of weight.
enum class LogLevel { Debug, Info, Warning, Error };

class Debug {
public:
    static void LogDebug(std::string_view message);
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // Lines below this level are not written to stderr (Info by default). Sinks get every line.
    static void SetLevel(LogLevel least);
    static LogLevel level();

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Returns an id for RemoveSink. Sinks are called in the order they were added, with every line of
    // every level.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Echo to stderr (on by default; tests turn it off to keep their output readable).
    static void SetEcho(bool echo);
};

// Records every line written while it lives, of every level.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    // True if some line (of any level) contains the fragment.
    bool Contains(std::string_view fragment) const;
    bool ContainsError(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    int _sink = -1;
};
