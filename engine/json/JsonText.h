// JSON text into nlohmann documents, faster than nlohmann's own reader, which lexes a character at a
// time and was most of the cost of reading a room's templates the first time.
//
// The result is always the document `J::parse(text, nullptr, false)` gives: the same values, the same
// number types (non-negative integers unsigned, negative ones signed, the rest double), a repeated key
// keeping its first place and its last value. Whatever this reader does not take itself (a \u escape,
// a byte-order mark, nesting deeper than 256, an integer beyond 64 bits, any mistake in the text) is
// read again by nlohmann's reader, so every unusual document and every refusal is nlohmann's own.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace JsonText {

// The document, or a discarded value (is_discarded()) when the text is not JSON.
template <class J>
J Parse(std::string_view text);

extern template nlohmann::json Parse<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json Parse<nlohmann::ordered_json>(std::string_view);

// The double nearest to [first, last), a number in JSON's grammar (checked by the caller); false when
// it is out of a double's range. Short decimals (15 significant digits, a power of ten up to 22: nearly
// every number in our files) take one exact division or product; the rest go to std::from_chars.
// Either way the result is the correctly rounded one.
bool ReadDouble(const char* first, const char* last, double& out);

// Whether `text` is well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF): what
// the reader accepts inside a string.
bool IsUtf8(std::string_view text);

}  // namespace JsonText
