/*
 * Sends each log line to stderr and to a process-wide list of sinks. The four level calls all go
 * through Write, where the echo switch and the minimum level gate stderr alone. LogCapture is a
 * sink bound to an object's lifetime: its constructor registers it, and its destructor takes it
 * off the list.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
struct SinkEntry {
    int id;
    Debug::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    // Built on first use, so a sink added during another file's static initialization still finds
    // a constructed list.
    static std::vector<SinkEntry> sinks;
    return sinks;
}
bool g_echo = true;
LogLevel g_level = LogLevel::Info;
// Ids count up and are not reused after a removal, so an old id can't take off a later sink.
int g_nextSink = 1;

void Write(LogLevel level, std::string_view message) {
    if (g_echo && level >= g_level) {
        const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
        // A string_view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    // Copy: a sink may remove itself while being called.
    auto sinks = Sinks();
    for (auto& entry : sinks) entry.sink(level, message);
}
}  // namespace

void Debug::LogDebug(std::string_view message) { Write(LogLevel::Debug, message); }
void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

int Debug::AddSink(Sink sink) {
    int id = g_nextSink++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Debug::RemoveSink(int id) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }), sinks.end());
}

void Debug::SetEcho(bool echo) { g_echo = echo; }
void Debug::SetLevel(LogLevel least) { g_level = least; }
LogLevel Debug::level() { return g_level; }

LogCapture::LogCapture() {
    // The view may not outlast the call, so the text is copied. The lambda holds this object's
    // address, which a copied capture would not share.
    _sink = Debug::AddSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Debug::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::ContainsError(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.level == level; }));
}
