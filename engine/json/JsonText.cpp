/*
 * Turns JSON text into an nlohmann document in a single pass, with nlohmann's own reader as the
 * fallback. Parse starts a FastReader at the first byte, and its methods share one cursor, _p,
 * which each of them leaves just past what it has read. A false from any level travels straight up
 * to Parse, which drops the partial result and reads the text again from the start. Numbers with a
 * fraction or exponent go through ReadDouble, and bytes of 0x80 and above inside strings go
 * through Utf8Length, which IsUtf8 also uses.
 */
#include "engine/json/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the UTF-8 sequence at `p` when it is well formed (no overlong form, no surrogate,
// nothing past U+10FFFF), else 0: the same rule nlohmann's reader applies inside strings.
size_t Utf8Length(const char* p, const char* end) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const size_t left = size_t(end - p);
    // Reads the first byte without a bounds check, so the caller must have p < end. An ASCII byte
    // also gives 0, which is why both callers deal with those before they call.
    const unsigned char c = s[0];
    // The index is tested before the byte is read, so a sequence cut off by the end of the text
    // gives 0 and nothing past `end` is touched.
    auto in = [&](size_t i, unsigned char lo, unsigned char hi) { return i < left && s[i] >= lo && s[i] <= hi; };
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    // The narrowed second byte is what refuses bad forms: E0 80 80 is an overlong zero and fails
    // here, ED A0 80 would be the surrogate U+D800 and fails below, and F4 90 80 80 would be
    // U+110000 and fails at the last case.
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

// Recursive descent straight into the document. Every `false` means "not mine": the caller hands the
// text to nlohmann's reader.
template <class J>
class FastReader {
public:
    // Keeps pointers into the caller's text, not a copy, so the text must outlive the reader.
    explicit FastReader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

    // Space is allowed on both sides of the one value, and anything else left over makes the read
    // fail: `1 2` stops at the 2 with _p short of _end.
    bool Document(J& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return _p == _end;
    }

private:
    // The outermost container has depth 0 and each nested one adds 1, so 256 levels are read and
    // the 257th is refused. This bounds the recursion, and with it the use of the call stack.
    static constexpr int kMaxDepth = 256;

    void SkipSpace() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    // Compares the remaining length first, so memcmp stays inside the text. It doesn't look at
    // what follows: in `truex` the word matches, and the caller then fails on the x.
    bool Word(std::string_view word) {
        if (size_t(_end - _p) < word.size() || std::memcmp(_p, word.data(), word.size()) != 0) return false;
        _p += word.size();
        return true;
    }

    bool Value(J& out, int depth) {
        // The methods called from here read *_p at once and rely on this check.
        if (_p == _end) return false;
        switch (*_p) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null")) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    // Members and items go to scratch stacks first, so each object and list is made once at its final
    // size: grown one entry at a time, the members' vector moved every entry it already held.
    bool Object(J& out, int depth) {
        if (depth >= kMaxDepth) return false;
        ++_p;
        out = J::object();
        SkipSpace();
        if (_p < _end && *_p == '}') {
            ++_p;
            return true;
        }
        // All open objects share _members, and this one owns the entries from `first` up. A nested
        // object shrinks the stack back to its own start before it returns, so this object's
        // entries stay in one unbroken run. For `{"a":1,"b":{"c":2}}` the inner object starts at
        // 1, and leaves the size at 1 again.
        const size_t first = _members.size();
        while (true) {
            SkipSpace();
            // This check runs after a comma too, so `{"a":1,}` is refused at the closing brace.
            if (_p == _end || *_p != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (_p == _end || *_p != ':') return false;
            ++_p;
            SkipSpace();
            J value;
            // An early return leaves entries on the scratch stack. That does no harm, as a failure
            // ends the whole read and the reader is thrown away.
            if (!Value(value, depth + 1)) return false;
            _members.emplace_back(std::move(key), std::move(value));
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != '}') return false;
            ++_p;
            break;
        }
        auto& object = out.template get_ref<typename J::object_t&>();
        // The requires test picks out object types that have reserve, such as the vector behind
        // ordered_json; std::map has none and skips the call.
        if constexpr (requires { object.reserve(size_t(1)); }) object.reserve(_members.size() - first);
        for (size_t i = first; i < _members.size(); ++i)
            out[std::move(_members[i].first)] = std::move(_members[i].second);  // a repeated key: its first place, its last value
        // Drops the moved-from entries but keeps the vector's capacity for the objects that
        // follow.
        _members.resize(first);
        return true;
    }

    bool Array(J& out, int depth) {
        if (depth >= kMaxDepth) return false;
        ++_p;
        out = J::array();
        SkipSpace();
        if (_p < _end && *_p == ']') {
            ++_p;
            return true;
        }
        // The same stack discipline as in Object, on _items: entries below `first` belong to
        // enclosing arrays that are still open.
        const size_t first = _items.size();
        while (true) {
            SkipSpace();
            J value;
            // After a comma a value must follow: in `[1,]` the bracket reaches Number, which
            // refuses it.
            if (!Value(value, depth + 1)) return false;
            _items.push_back(std::move(value));
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != ']') return false;
            ++_p;
            break;
        }
        auto& items = out.template get_ref<typename J::array_t&>();
        items.reserve(_items.size() - first);
        for (size_t i = first; i < _items.size(); ++i) items.push_back(std::move(_items[i]));
        _items.resize(first);
        return true;
    }

    bool String(std::string& out) {
        // Callers must have seen the quote at _p already, as this steps over it unchecked.
        ++_p;  // the opening quote
        const char* start = _p;
        while (_p < _end) {  // the usual string: plain ASCII, no escape
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                out.assign(start, _p);
                ++_p;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++_p;
        }
        // Keeps the plain run scanned so far and goes on from the byte that stopped it. For `ab\n`
        // written with an escape, "ab" is copied here and the loop below adds the newline.
        out.assign(start, _p);
        while (_p < _end) {
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                return true;
            }
            // JSON wants control characters escaped, so a raw newline or tab in a string is
            // refused.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const size_t n = Utf8Length(_p, _end);
                if (n == 0) return false;
                out.append(_p, n);
                _p += n;
                continue;
            }
            if (c == '\\') {
                if (++_p == _end) return false;
                switch (*_p) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // \u and anything else
                }
                ++_p;
                continue;
            }
            out += char(c);
            ++_p;
        }
        // The text ended before the closing quote.
        return false;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(J& out) {
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative) ++_p;
        if (_p == _end) return false;
        // A leading zero stands alone. In `012` the number ends after the 0, and the caller then
        // finds a 1 where a comma, a closing bracket or the end should be.
        if (*_p == '0') {
            ++_p;
        } else if (IsDigit(*_p)) {
            while (_p < _end && IsDigit(*_p)) ++_p;
        } else {
            return false;
        }
        // The type follows the spelling, not the value: `100` is stored as an unsigned integer,
        // `1e2` as the double 100.
        bool integer = true;
        if (_p < _end && *_p == '.') {
            integer = false;
            ++_p;
            if (_p == _end || !IsDigit(*_p)) return false;
            while (_p < _end && IsDigit(*_p)) ++_p;
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            integer = false;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p == _end || !IsDigit(*_p)) return false;
            while (_p < _end && IsDigit(*_p)) ++_p;
        }
        if (integer && negative) {
            typename J::number_integer_t v = 0;
            auto [end, ec] = std::from_chars(start, _p, v);
            // An out-of-range integer fails here: -9223372036854775808 fits the signed 64-bit
            // type, one less does not and is left to the other reader.
            if (ec != std::errc() || end != _p) return false;
            out = v;
            return true;
        }
        if (integer) {
            typename J::number_unsigned_t v = 0;
            auto [end, ec] = std::from_chars(start, _p, v);
            if (ec != std::errc() || end != _p) return false;
            out = v;
            return true;
        }
        double v = 0;
        if (!JsonText::ReadDouble(start, _p, v)) return false;
        out = v;
        return true;
    }

    const char* _p;
    const char* _end;
    std::vector<std::pair<std::string, J>> _members;
    std::vector<J> _items;
};

}  // namespace

namespace JsonText {

bool ReadDouble(const char* first, const char* last, double& out) {
    // Both the digits (below 2^53) and the power of ten are exact doubles, so the one rounding of the
    // division or product is the only one: the correctly rounded result (Clinger's fast path).
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    // The number is gathered as digits times ten to the power of scale. `12.50` gives 1250 and -2,
    // so 1250 / 100 = 12.5; `1.5e3` gives 15 and -1 + 3 = 2, so 15 * 100 = 1500.
    uint64_t digits = 0;
    int significant = 0, scale = 0;
    bool simple = true;
    auto digit = [&](char c, bool fraction) {
        if (digits == 0 && c == '0') {
            if (fraction) --scale;  // a leading zero of the fraction: no significant digit yet
            return;
        }
        // Fifteen digits reach at most 999999999999999, which is below 2^53. With more, `digits`
        // may even wrap around, but then `simple` is false and its value is not used.
        if (++significant > 15) simple = false;
        digits = digits * 10 + uint64_t(c - '0');
        if (fraction) --scale;
    };
    for (; p < last && IsDigit(*p); ++p) digit(*p, false);
    if (p < last && *p == '.')
        for (++p; p < last && IsDigit(*p); ++p) digit(*p, true);
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool minus = p < last && *p == '-';
        if (p < last && (*p == '+' || *p == '-')) ++p;
        int exponent = 0;
        for (; p < last && IsDigit(*p); ++p) {
            exponent = exponent * 10 + (*p - '0');
            // Stopping here keeps the int from overflowing on a long exponent; such a number goes
            // to std::from_chars.
            if (exponent > 1000) {
                simple = false;
                break;
            }
        }
        scale += minus ? -exponent : exponent;
    }
    if (simple && (digits == 0 || (scale >= -22 && scale <= 22))) {
        double v = double(digits);
        if (scale < 0)
            v /= kPowers[-scale];
        else if (digits != 0)
            v *= kPowers[scale];
        // The sign goes on last, so `-0.0` comes out as negative zero.
        out = negative ? -v : v;
        return true;
    }
    // Starts over from `first`, sign included, since the digits gathered above may be incomplete.
    // Requiring end == last means the whole range was used.
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && std::isfinite(out);
}

// Empty text counts as well formed. The scan stops at the first bad sequence.
bool IsUtf8(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const size_t n = Utf8Length(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

template <class J>
J Parse(std::string_view text) {
    J doc;
    if (FastReader<J>(text).Document(doc)) return doc;
    // No callback and no exceptions: a mistake in the text comes back as a discarded value, which
    // callers must test for.
    return J::parse(text, nullptr, false);
}

// The template's body is visible only in this source file, so each document type needs a line here
// and a matching extern line in the header, or its callers won't link.
template nlohmann::json Parse<nlohmann::json>(std::string_view);
template nlohmann::ordered_json Parse<nlohmann::ordered_json>(std::string_view);

}  // namespace JsonText
