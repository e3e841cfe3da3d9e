/*
 * Turns script text into commands and plays them as touch and key input. ParseInputScript goes
 * through the text line by line; Tokenize and ParseLine fill one ScriptCommand, or the line adds
 * an error instead. Tick, meant to run once a frame, executes commands until one sets a wait or an
 * extension action is still running. The second half of a tap or key press sits in _pending and
 * goes first once the wait is over. A failure ends the play for good. The command registry and the
 * locator are shared by all scripts.
 */
#include "engine/app/InputScript.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace {

// [parsing] ------------------------------------------------------------------------------------------

struct Tokens {
    std::vector<std::string> words;
    // Empty when the line could be split; otherwise words holds only what came before the fault.
    std::string error;
};

// Words split at blanks; a word in double quotes may hold blanks ("Move Joystick").
Tokens Tokenize(std::string_view line) {
    Tokens t;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Only trailing blanks were left; without this check line[i] would read past the end.
        if (i >= line.size()) break;
        // A quote opens a name only at the start of a word; inside one, as in a"b, it is an
        // ordinary character. There is no escape, so a quoted name cannot hold a quote.
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                t.error = "a quote is not closed";
                return t;
            }
            // Two quotes in a row give an empty word, which ParseLine refuses where it needs a
            // name.
            t.words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                t.error = "a quoted name must be followed by a blank";
                return t;
            }
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        t.words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return t;
}

// The whole word must be one finite number: "12px", "inf" and an empty word all give nullopt.
std::optional<double> Number(const std::string& word) {
    double value = 0;
    const char* begin = word.data();
    // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
    if (!word.empty() && word[0] == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Lower(std::string s) {
    // The parameter is unsigned because tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Dropping '\r' too lets scripts with Windows line ends parse the same. The result is a view into
// the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::map<std::string, ScriptCommands::Parser, std::less<>>& CommandRegistry() {
    // Built on first use, so a Register call made while another file's statics are initialised
    // already finds a working map.
    static std::map<std::string, ScriptCommands::Parser, std::less<>> registry;
    return registry;
}

// Parses one command; returns an error text or "".
std::string ParseLine(std::string_view raw, const std::vector<std::string>& w, ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    // Verbs and keywords are compared in lower case; object names keep their case. The caller
    // guarantees at least one word.
    const std::string verb = Lower(w[0]);
    auto expectCount = [&](size_t n, const char* form) -> std::string {
        if (w.size() != n) return std::string("expected \"") + form + "\"";
        return "";
    };
    // "X Y" or "on NAME" starting at word i; `optional` allows nothing at all.
    auto parseTarget = [&](size_t i, bool optional, const char* form) -> std::string {
        if (w.size() == i && optional) return "";
        // Tested before the numbers because both forms take two words: "on Play" names an object,
        // "100 200" is a point.
        if (w.size() == i + 2 && Lower(w[i]) == "on") {
            c.object = w[i + 1];
            if (c.object.empty()) return "the object name is empty";
            return "";
        }
        if (w.size() == i + 2) {
            auto x = Number(w[i]), y = Number(w[i + 1]);
            if (!x || !y) return std::string("expected a screen point in pixels or \"on NAME\" in \"") + form + "\"";
            c.point = {static_cast<float>(*x), static_cast<float>(*y)};
            c.hasPoint = true;
            return "";
        }
        return std::string("expected \"") + form + "\"";
    };

    if (verb == "wait") {
        if (w.size() != 3) return "expected \"wait N frames\" or \"wait N seconds\"";
        auto n = Number(w[1]);
        const std::string unit = Lower(w[2]);
        if (unit == "frames" || unit == "frame") {
            // The upper limit keeps the cast to int in range. 2.5 is refused; 0 is allowed and
            // means no wait at all.
            if (!n || *n < 0 || *n != std::floor(*n) || *n > 1e8) return "the frame count must be a whole number of 0 or more";
            c.kind = K::WaitFrames;
            c.count = static_cast<int>(*n);
            return "";
        }
        if (unit == "seconds" || unit == "second" || unit == "s") {
            if (!n || *n < 0 || *n > 1e7) return "the seconds must be a number of 0 or more";
            c.kind = K::WaitSeconds;
            c.seconds = *n;
            return "";
        }
        return "unknown unit \"" + w[2] + "\" (frames or seconds)";
    }
    if (verb == "finger") {
        if (w.size() < 3) return "expected \"finger K down|move|up ...\"";
        auto k = Number(w[1]);
        if (!k || *k < 0 || *k > InputScript::kMaxScriptFinger || *k != std::floor(*k))
            return "the finger must be a whole number from 0 to " + std::to_string(InputScript::kMaxScriptFinger);
        c.finger = static_cast<int>(*k);
        const std::string action = Lower(w[2]);
        if (action == "down") c.kind = K::FingerDown;
        else if (action == "move") c.kind = K::FingerMove;
        else if (action == "up") c.kind = K::FingerUp;
        else return "unknown finger action \"" + w[2] + "\" (down, move or up)";
        // Only "up" may leave its target out; Execute then lifts the finger where it is.
        return parseTarget(3, c.kind == K::FingerUp, "finger K down X Y");
    }
    if (verb == "joystick") {
        if (w.size() < 3) return "expected \"joystick NAME hold DX DY\" or \"joystick NAME release\"";
        c.object = w[1];
        if (c.object.empty()) return "the joystick name is empty";
        const std::string action = Lower(w[2]);
        if (action == "release") {
            c.kind = K::JoystickRelease;
            return expectCount(3, "joystick NAME release");
        }
        if (action != "hold") return "unknown joystick action \"" + w[2] + "\" (hold or release)";
        c.kind = K::JoystickHold;
        // A single word stands for full tilt along one axis, with y pointing up.
        if (w.size() == 4) {
            const std::string dir = Lower(w[3]);
            if (dir == "up") c.direction = {0, 1};
            else if (dir == "down") c.direction = {0, -1};
            else if (dir == "left") c.direction = {-1, 0};
            else if (dir == "right") c.direction = {1, 0};
            else return "unknown direction \"" + w[3] + "\" (up, down, left, right or DX DY)";
            return "";
        }
        if (w.size() != 5) return "expected \"joystick NAME hold DX DY\"";
        auto dx = Number(w[3]), dy = Number(w[4]);
        if (!dx || !dy) return "the direction must be two numbers";
        Vector2 d{static_cast<float>(*dx), static_cast<float>(*dy)};
        // The small slack lets rounded diagonals through: 0.70711 0.70711 has a length of about
        // 1.000005 and passes, while 0.8 0.8 (about 1.13) is refused.
        if (glm::length(d) > 1.0f + 1e-4f) return "the direction must not be longer than 1";
        c.direction = d;
        return "";
    }
    if (verb == "tap") {
        c.kind = K::Tap;
        // Three words are ambiguous, so "optional" in last place decides: "tap Play optional"
        // names an object, while "tap 100 200" and "tap on Play" go on to parseTarget.
        if (w.size() == 2 || (w.size() == 3 && Lower(w[2]) == "optional")) {
            c.object = w[1];
            c.optional = w.size() == 3;
            return c.object.empty() ? "the object name is empty" : "";
        }
        return parseTarget(1, false, "tap NAME [optional]");
    }
    if (verb == "press" || verb == "hold" || verb == "release") {
        c.kind = verb == "press" ? K::KeyPress : verb == "hold" ? K::KeyHold : K::KeyRelease;
        if (w.size() != 2 || w[1].empty()) return "expected \"" + verb + " KEY\" (quote names with blanks: \"left shift\")";
        // Lowered here so that "Left Shift" and "left shift" reach Input as the same key name.
        c.text = Lower(w[1]);
        return "";
    }
    if (verb == "screenshot") {
        c.kind = K::Screenshot;
        if (w.size() != 2 || w[1].empty()) return "expected \"screenshot FILE\"";
        c.text = w[1];
        return "";
    }
    if (verb == "log") {
        c.kind = K::Log;
        // Taken from the raw line, not from the words, so quotes and runs of blanks stay in the
        // message. The three characters removed are the verb itself.
        std::string_view rest = Trim(raw);
        rest.remove_prefix(std::min(rest.size(), size_t(3)));
        c.text = std::string(Trim(rest));
        return "";
    }
    if (verb == "quit") {
        c.kind = K::Quit;
        return expectCount(1, "quit");
    }
    // Registered words are looked up last, so an extension cannot replace a built-in verb.
    if (const ScriptCommands::Parser* parser = ScriptCommands::Find(verb)) {
        c.kind = K::Extension;
        std::string error = (*parser)(w, c.make);
        // Execute calls make without checking it, and calling an empty std::function throws; a
        // parser that sets none is therefore refused here.
        if (error.empty() && !c.make) return "the command \"" + w[0] + "\" made nothing to play";
        return error;
    }
    return "unknown command \"" + w[0] + "\"";
}

std::optional<ScreenRect> FindOnCanvas(std::string_view name) {
    std::optional<UIRect> rect = UIQuery::FindScreenRect(name);
    if (!rect) return std::nullopt;
    return ScreenRect{rect->x, rect->y, rect->width, rect->height};
}

// A joystick's base (where its input is measured), when the name is a joystick's object.
std::optional<ScreenRect> FindJoystickBase(std::string_view name) {
    std::optional<ScreenRect> found;
    for (Joystick* j : FindObjectsOfType<Joystick>()) {
        if (j->gameObject()->name != name) continue;
        // The background is the base when the joystick has one; otherwise the joystick's own
        // rectangle serves.
        RectTransform* base = j->background ? j->background.get() : j->GetComponent<RectTransform>();
        if (!base) continue;
        UIRect r = base->GetScreenRect();
        // The loop goes on after a match, so among joysticks sharing a name the last one listed
        // that has a base is used.
        found = ScreenRect{r.x, r.y, r.width, r.height};
    }
    return found;
}

InputScript::Locator& LocatorSlot() {
    // One slot for the whole process, starting with the canvas search; SetLocator changes it for
    // running scripts as well, and an empty locator puts the canvas search back.
    static InputScript::Locator locator = FindOnCanvas;
    return locator;
}

}  // namespace

// Registering a word again replaces its parser. The word is stored in lower case, as Find looks it
// up.
bool ScriptCommands::Register(std::string word, Parser parser) {
    CommandRegistry()[Lower(std::move(word))] = std::move(parser);
    return true;
}

// The pointer leads into the map, whose entries stay in place when other words are added.
const ScriptCommands::Parser* ScriptCommands::Find(std::string_view word) {
    auto& registry = CommandRegistry();
    auto found = registry.find(Lower(std::string(word)));
    return found == registry.end() ? nullptr : &found->second;
}

ScriptParseResult ParseInputScript(std::string_view text, std::string_view sourceName) {
    ScriptParseResult result;
    int lineNumber = 0;
    size_t pos = 0;
    // The test is <= so that the end of the text counts as a line end: without a final newline,
    // the last line sets pos to size + 1 and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        ++lineNumber;
        pos = end + 1;
        // Blank and comment lines were counted above, so the reported numbers match the source. A
        // '#' starts a comment only as the first character after blanks.
        if (line.empty() || line.front() == '#') continue;
        auto prefix = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": ";
        Tokens tokens = Tokenize(line);
        if (!tokens.error.empty()) {
            result.errors.push_back(prefix + tokens.error);
            // Parsing goes on after a bad line, so one pass reports the errors of the whole
            // script.
            continue;
        }
        if (tokens.words.empty()) continue;
        ScriptCommand command;
        command.line = lineNumber;
        if (std::string error = ParseLine(line, tokens.words, command); !error.empty()) {
            result.errors.push_back(prefix + error);
            continue;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

// [playing] ------------------------------------------------------------------------------------------

void InputScript::SetLocator(Locator locator) { LocatorSlot() = locator ? std::move(locator) : Locator(FindOnCanvas); }
const InputScript::Locator& InputScript::locator() { return LocatorSlot(); }

// The methods here leave the command list unchanged afterwards, which lets _actionCommand point
// into it while an action runs.
InputScript::InputScript(std::vector<ScriptCommand> commands, std::string sourceName)
    : _commands(std::move(commands)), _source(std::move(sourceName)) {}

// Logs the error as "source:line: text" and stops the script. A running action is ended first,
// which releases the joysticks it held; the next Tick calls execute nothing more.
void InputScript::Fail(const ScriptCommand& c, const std::string& what) {
    if (_action) EndAction();
    Debug::LogError(_source + ":" + std::to_string(c.line) + ": " + what);
    _failed = true;
    _pending = nullptr;
}

// Call it before this script's first Tick, because it overwrites the held joysticks and may
// overwrite the wait. The action is dropped without EndAction, which would release the joysticks
// that are to pass on.
void InputScript::ContinueFrom(InputScript& previous) {
    // An extension command that was still running ends here; what it held passes on like the rest.
    previous._action.reset();
    previous._actionCommand = nullptr;
    previous._actionJoysticks.clear();
    _joysticks = std::move(previous._joysticks);
    previous._joysticks.clear();
    // Frame numbers of another script mean nothing here; -1 lies before this script's frames, so
    // HoldJoystick may move the finger at once.
    for (HeldJoystick& j : _joysticks) j.downFrame = -1;  // frames of the previous script
    if (previous._pending) {
        _pending = std::move(previous._pending);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        previous._pending = nullptr;
        _wait = Wait::Frames;
        // Frame 0 is already due at the first Tick, so the inherited half, such as a finger going
        // up, plays before this script's first command.
        _resumeFrame = 0;  // the first Tick
    }
}

// A name wins over a point. The object is looked up when the command plays, not when it is parsed,
// so it may appear during the script. On nullopt, Fail has already been called and the caller just
// returns.
std::optional<Vector2> InputScript::Resolve(const ScriptCommand& c) {
    if (c.object.empty()) return c.point;
    const Locator& find = locator();
    std::optional<ScreenRect> rect = find ? find(c.object) : std::nullopt;
    if (!rect) {
        Fail(c, find ? "no UI object named \"" + c.object + "\" is on screen"
                     : "cannot find \"" + c.object + "\": no UI module answers for named objects");
        return std::nullopt;
    }
    return rect->center();
}

// A held joystick keeps its finger; a new one gets the lowest number from kFirstJoystickFinger up
// that no held joystick uses. The caller must add it to _joysticks, or the next name would get the
// same finger.
int InputScript::JoystickFinger(const std::string& name) {
    for (auto& j : _joysticks)
        if (j.name == name) return j.finger;
    auto taken = [&](int finger) {
        return std::any_of(_joysticks.begin(), _joysticks.end(), [&](const HeldJoystick& j) { return j.finger == finger; });
    };
    int finger = kFirstJoystickFinger;
    while (taken(finger)) ++finger;
    return finger;
}

namespace {
// Touches that have ended may still be in the list, so they are skipped. Without a live touch the
// result is (0, 0), so check FingerIsDown first where that matters.
Vector2 CurrentFingerPosition(int finger) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) return t.position;
    return {0, 0};
}
bool FingerIsDown(int finger) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == finger && t.phase != TouchPhase::Ended) return true;
    return false;
}
}  // namespace

// Starts one command. False means that Fail has been called; true means the command was accepted,
// though it may have set a wait or an action that Tick must finish.
bool InputScript::Execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::WaitFrames:
            if (c.count > 0) {
                _wait = Wait::Frames;
                // "wait 3 frames" played in frame 10 resumes in frame 13.
                _resumeFrame = _frame + c.count;
            }
            return true;
        case K::WaitSeconds:
            if (c.seconds > 0) {
                _wait = Wait::Seconds;
                // _clock does not yet include the current frame, so that frame's time counts
                // towards the wait.
                _resumeTime = _clock + c.seconds;
            }
            return true;
        case K::FingerDown: {
            auto p = Resolve(c);
            if (!p) return false;
            Input::FingerDown(c.finger, *p);
            return true;
        }
        case K::FingerMove: {
            auto p = Resolve(c);
            if (!p) return false;
            if (!FingerIsDown(c.finger)) {
                Fail(c, "finger " + std::to_string(c.finger) + " is not down");
                return false;
            }
            Input::FingerMove(c.finger, *p);
            return true;
        }
        case K::FingerUp: {
            if (!FingerIsDown(c.finger)) {
                Fail(c, "finger " + std::to_string(c.finger) + " is not down");
                return false;
            }
            std::optional<Vector2> p = CurrentFingerPosition(c.finger);
            // A given target replaces the current position; if its object is not found, Resolve
            // has failed the script and the finger is not lifted.
            if (!c.object.empty() || c.hasPoint) p = Resolve(c);
            if (!p) return false;
            Input::FingerUp(c.finger, *p);
            return true;
        }
        case K::Tap: {
            // A missing object skips the tap without using up a frame, and the next command plays
            // at once.
            if (c.optional && !(locator() && locator()(c.object))) return true;
            auto p = Resolve(c);
            if (!p) return false;
            Vector2 at = *p;
            Input::FingerDown(kTapFinger, at);
            // The UI sees a click only when the down and the up fall in different frames.
            _wait = Wait::Frames;
            _resumeFrame = _frame + 1;
            // The point is captured by value, so the finger goes up where it went down even if the
            // object has moved or gone by then.
            _pending = [at] { Input::FingerUp(kTapFinger, at); };
            return true;
        }
        case K::JoystickHold: {
            const Locator& find = locator();
            std::optional<ScreenRect> rect = JoystickRect(c.object);
            if (!rect) {
                Fail(c, find ? "no joystick named \"" + c.object + "\" is on screen"
                             : "cannot find joystick \"" + c.object + "\": no UI module answers for named objects");
                return false;
            }
            Vector2 center = rect->center();
            Vector2 half{rect->width * 0.5f, rect->height * 0.5f};
            // Full tilt reaches the edge of the base: with centre (200, 150), size 100 by 100 and
            // direction (1, 0), the target is (250, 150).
            Vector2 target = center + c.direction * half;
            auto held = std::find_if(_joysticks.begin(), _joysticks.end(), [&](const HeldJoystick& j) { return j.name == c.object; });
            if (held != _joysticks.end()) {
                // The finger is already on the stick, so it moves at once and no wait is needed.
                Input::FingerMove(held->finger, target);
                return true;
            }
            int finger = JoystickFinger(c.object);
            // The frame is kept so that HoldJoystick can tell whether the finger went down in this
            // same frame.
            _joysticks.push_back({c.object, finger, center, half, _frame});
            // Down on the centre first, then out to the direction a frame later, as a thumb does.
            Input::FingerDown(finger, center);
            _wait = Wait::Frames;
            _resumeFrame = _frame + 1;
            _pending = [finger, target] { Input::FingerMove(finger, target); };
            return true;
        }
        case K::JoystickRelease: {
            auto held = std::find_if(_joysticks.begin(), _joysticks.end(), [&](const HeldJoystick& j) { return j.name == c.object; });
            if (held == _joysticks.end()) {
                Fail(c, "joystick \"" + c.object + "\" is not held");
                return false;
            }
            Input::FingerUp(held->finger, CurrentFingerPosition(held->finger));
            _joysticks.erase(held);
            return true;
        }
        case K::KeyPress: {
            std::string key = c.text;
            Input::KeyDown(key);
            _wait = Wait::Frames;
            _resumeFrame = _frame + 1;
            // A key pressed in frame 10 comes up in frame 11, before the next command plays.
            _pending = [key] { Input::KeyUp(key); };
            return true;
        }
        case K::KeyHold: Input::KeyDown(c.text); return true;
        case K::KeyRelease: Input::KeyUp(c.text); return true;
        case K::Screenshot:
            if (!onScreenshot) {
                Fail(c, "screenshots are not available here");
                return false;
            }
            if (!onScreenshot(c.text)) {
                Fail(c, "the screenshot \"" + c.text + "\" could not be taken");
                return false;
            }
            return true;
        case K::Log: Debug::Log(c.text); return true;
        case K::Quit:
            // Skips whatever follows, so no later command plays even if the run goes on for some
            // frames.
            _next = _commands.size();
            if (onQuit) onQuit();
            return true;
        case K::Extension:
            // Only creates the action; the loop in Tick gives it its first tick in this same
            // frame.
            _action = c.make();
            _actionCommand = &c;
            _actionJoysticks.clear();
            return true;
    }
    return true;
}

// True when the action is done and the next command may play in this frame; false while it runs or
// after it has failed.
bool InputScript::TickAction() {
    ScriptStep step = _action->Tick(*this);
    if (step.state == ScriptStep::State::Running) return false;
    // Fetched before EndAction, which clears _actionCommand; the command itself lives on in
    // _commands.
    const ScriptCommand& c = *_actionCommand;
    EndAction();
    if (step.state == ScriptStep::State::Failed) {
        Fail(c, step.message);
        return false;
    }
    return true;
}

// Releases the joysticks the action used, so that none stays tilted after it.
void InputScript::EndAction() {
    for (const std::string& name : _actionJoysticks) ReleaseJoystick(name);
    _actionJoysticks.clear();
    _action.reset();
    _actionCommand = nullptr;
}

// For actions, which may call it every tick: the first call puts a finger on the centre, and calls
// from the next frame on move it. False when no such joystick is found.
bool InputScript::HoldJoystick(std::string_view name, Vector2 direction) {
    // Longer directions are shortened, not refused as in the parser: (3, 4) becomes (0.6, 0.8).
    if (glm::length(direction) > 1.0f) direction = glm::normalize(direction);
    auto held = std::find_if(_joysticks.begin(), _joysticks.end(), [&](const HeldJoystick& j) { return j.name == name; });
    // Noted once per name, even when a script command already held the joystick; EndAction then
    // releases it too.
    if (_action && std::find(_actionJoysticks.begin(), _actionJoysticks.end(), name) == _actionJoysticks.end())
        _actionJoysticks.emplace_back(name);
    if (held != _joysticks.end()) {
        // Its finger went down this frame: it stays on the centre until the next one, as a thumb does.
        if (held->downFrame < _frame) Input::FingerMove(held->finger, held->center + direction * held->halfSize);
        return true;
    }
    std::optional<ScreenRect> rect = JoystickRect(name);
    if (!rect) return false;
    Vector2 center = rect->center();
    int finger = JoystickFinger(std::string(name));
    _joysticks.push_back({std::string(name), finger, center, {rect->width * 0.5f, rect->height * 0.5f}, _frame});
    Input::FingerDown(finger, center);
    return true;
}

// Unlike the release command, a name that is not held is no failure, so EndAction may pass names
// whose hold never succeeded.
void InputScript::ReleaseJoystick(std::string_view name) {
    auto held = std::find_if(_joysticks.begin(), _joysticks.end(), [&](const HeldJoystick& j) { return j.name == name; });
    if (held == _joysticks.end()) return;
    // The touch may have ended some other way; only a live one is lifted, but the entry goes in
    // both cases.
    if (FingerIsDown(held->finger)) Input::FingerUp(held->finger, CurrentFingerPosition(held->finger));
    _joysticks.erase(held);
}

bool InputScript::JoystickHeld(std::string_view name) const {
    return std::any_of(_joysticks.begin(), _joysticks.end(), [&](const HeldJoystick& j) { return j.name == name; });
}

// The tap for actions. It returns false instead of failing the script, and sets no wait, so the
// action can go on ticking.
bool InputScript::Tap(std::string_view name) {
    std::optional<ScreenRect> rect = Find(name);
    if (!rect) return false;
    Vector2 at = rect->center();
    Input::FingerDown(kTapFinger, at);
    // The up half lands at the start of the next frame, before the action's next tick.
    auto up = [at] { Input::FingerUp(kTapFinger, at); };
    if (_pending) {
        // Another release is already due, so both are chained and run in order; simply assigning
        // would lose the first one.
        _pending = [first = std::move(_pending), up] {
            first();
            up();
        };
    } else {
        _pending = up;
    }
    return true;
}

std::optional<ScreenRect> InputScript::Find(std::string_view name) const {
    const Locator& find = locator();
    return find ? find(name) : std::nullopt;
}

std::optional<ScreenRect> InputScript::JoystickRect(std::string_view name) const {
    // The real joystick comes first because its background, where input is measured, can differ
    // from the named object's rectangle. The locator answers otherwise.
    std::optional<ScreenRect> rect = FindJoystickBase(name);
    if (!rect) rect = Find(name);
    return rect;
}

// Tells after a Tick whether anything is left to play. A failed script counts as finished.
bool InputScript::finished() const {
    if (_failed) return true;
    if (_next < _commands.size() || _pending || _action) return false;
    switch (_wait) {
        case Wait::None: return true;
        // A final wait ends with its last waited frame: "wait 3 frames" played in frame 10 is
        // finished after frame 12, since the Tick of frame 13 would have nothing to do.
        case Wait::Frames: return _frame + 1 >= _resumeFrame;
        case Wait::Seconds: return _clock + 1e-6 >= _resumeTime;
    }
    return true;
}

// Order matters: the frame is counted first, then the pending half plays, then new commands, and
// the clock advances last. After a failure only the frame count and _frameDelta are updated.
void InputScript::Tick(float frameDelta) {
    ++_frame;
    _frameDelta = frameDelta;
    if (_failed) return;
    // The slack absorbs rounding: five float steps of 0.02 add up to about 0.099999998, and
    // without it "wait 0.1 seconds" would last a sixth frame.
    bool ready = _wait == Wait::None || (_wait == Wait::Frames && _frame >= _resumeFrame) ||
                 (_wait == Wait::Seconds && _clock + 1e-6 >= _resumeTime);
    if (ready) {
        _wait = Wait::None;
        if (_pending) {
            // Moved out and cleared before the call, so the slot is free for the commands that
            // follow in this frame.
            auto pending = std::move(_pending);
            _pending = nullptr;
            pending();
        }
        // Commands without a wait all land in the same frame. The loop ends at a wait, a failure,
        // an action still running or the end of the list.
        while (_wait == Wait::None && !_failed) {
            if (_action) {
                if (!TickAction()) break;
                continue;
            }
            if (_next >= _commands.size()) break;
            const ScriptCommand& c = _commands[_next++];
            if (!Execute(c)) break;
        }
    }
    // Added after the commands, so a wait begun in this frame includes this frame's time.
    _clock += frameDelta;
}
