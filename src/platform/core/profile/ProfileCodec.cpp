// SPDX-License-Identifier: MIT
#include "core/profile/ProfileCodec.h"

#include <cstddef>
#include <cstdint>

namespace pm::profile {
namespace {

constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::string_view kUpperDigits = "0123456789ABCDEF";

// Gives 0 to 15, or -1 for anything else, so callers must test the sign before they combine two
// digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where char is signed, a byte such as 0xC2 would compare as negative without this cast.
std::uint8_t ByteAt(std::string_view text, std::size_t i) { return static_cast<std::uint8_t>(text[i]); }

bool IsContinuation(std::string_view text, std::size_t i, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
  // The bounds test comes first, so a sequence cut off at the end of the text fails instead of
  // reading past it.
  return i < text.size() && ByteAt(text, i) >= low && ByteAt(text, i) <= high;
}

// Length of the well-formed UTF-8 sequence of a printable character starting
// at i, or 0. C1 controls are refused: some terminals act on them.
std::size_t PrintableSequenceLength(std::string_view text, std::size_t i) {
  // Leads 0x80 to 0xC1 and 0xF5 to 0xFF match no branch below and give 0.
  const std::uint8_t lead = ByteAt(text, i);
  if (lead >= 0xC2 && lead <= 0xDF) {
    // U+0080 to U+009F are spelled C2 80 to C2 9F, so C2 85 is refused while C2 A0 passes.
    const bool c1Control = lead == 0xC2 && IsContinuation(text, i + 1, 0x80, 0x9F);
    return IsContinuation(text, i + 1) && !c1Control ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 would spell the surrogate
    // U+D800.
    const std::uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    const std::uint8_t high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    return IsContinuation(text, i + 1, low, high) && IsContinuation(text, i + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 8F BF BF would spell U+FFFF, which fits in three bytes.
    const std::uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
    const std::uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    return IsContinuation(text, i + 1, low, high) && IsContinuation(text, i + 2) && IsContinuation(text, i + 3) ? 4 : 0;
  }
  return 0;
}

// The percent sign is in the set because UnescapeName would otherwise take a literal one for the
// start of an escape.
bool IsStructural(char c) { return c == '%' || c == '[' || c == ']' || c == '=' || c == ';'; }

void AppendEscaped(std::string &out, std::uint8_t byte) {
  out += '%';
  out += kUpperDigits[static_cast<std::size_t>(byte >> 4)];
  out += kUpperDigits[static_cast<std::size_t>(byte & 0x0F)];
}

}  // namespace

std::string EscapeName(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const std::uint8_t byte = ByteAt(name, i);
    // Inner blanks stay, so " a b " becomes "%20a b%20". In a name of blanks alone first is npos,
    // and every blank is escaped.
    const bool outerBlank = name[i] == ' ' && (first == std::string_view::npos || i < first || i > last);
    if (byte >= 0x80) {
      if (const std::size_t length = PrintableSequenceLength(name, i); length > 0) {
        out += name.substr(i, length);
        i += length;
        continue;
      }
      // Only the lead is escaped here, and the loop goes on with the next byte. C2 85 thus becomes
      // "%C2%85", since 85 is no valid lead either.
      AppendEscaped(out, byte);
    } else if (byte < 0x20 || byte == 0x7F || IsStructural(name[i]) || outerBlank) {
      AppendEscaped(out, byte);
    } else {
      out += name[i];
    }
    ++i;
  }
  return out;
}

std::optional<std::string> UnescapeName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // i is below the size, so the subtraction cannot wrap. A trailing "%4" leaves 2 and is
    // refused.
    if (text.size() - i < 3) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%41" gives 4 * 16 + 1 = 65, the letter A. Decoded bytes are not scanned again, so "%2541"
    // yields "%41".
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step skips the percent sign.
    i += 2;
  }
  return out;
}

std::string ToHex(const Bytes &data) {
  std::string out;
  out.reserve(data.size() * 2);
  for (const std::uint8_t byte : data) {
    out += kLowerDigits[static_cast<std::size_t>(byte >> 4)];
    out += kLowerDigits[static_cast<std::size_t>(byte & 0x0F)];
  }
  return out;
}

std::optional<Bytes> FromHex(std::string_view text) {
  // An even length keeps text[i + 1] below in range. Empty text passes and gives empty data, not
  // nullopt.
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes data;
  data.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    data.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return data;
}

}  // namespace pm::profile
