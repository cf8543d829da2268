/*
 * Matches the start of the data against signature tables and returns the type of the first hit in
 * a fixed order. Markup is looked for after leading whitespace, signatures from the very first
 * byte. Data that fits no signature is searched for binary bytes, which decide between plain text
 * and octet-stream. The returned views point at string literals, so they do not depend on the
 * input's lifetime.
 */
#include "sniff.hpp"

#include <array>

namespace kalvor {
namespace {

bool is_whitespace(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\x0c' || c == '\r' || c == ' ';
}

// An HTML opening: the pattern in any case, followed by a space or ">".
bool matches_html(std::string_view data, std::string_view pattern) {
  // One byte beyond the pattern is required, so a bare "<p" at the end of the data does not match.
  if (data.size() < pattern.size() + 1)
    return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    auto c = static_cast<unsigned char>(data[i]);
    const auto p = static_cast<unsigned char>(pattern[i]);
    // Clearing bit 0x20 turns a lower-case letter into upper case, 0x64 'd' into 0x44 'D'. It is
    // done only where the pattern has a letter, so "<" and "!" must match exactly.
    if (p >= 'A' && p <= 'Z')
      c &= 0xDF;
    if (c != p)
      return false;
  }
  const char after = data[pattern.size()];
  return after == ' ' || after == '>';
}

// The mask is applied to the data alone, so the pattern must hold zero wherever the mask does, and
// the mask must be as long as the pattern.
bool matches_masked(std::string_view data, std::string_view pattern, std::string_view mask) {
  if (data.size() < pattern.size())
    return false;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if ((static_cast<unsigned char>(data[i]) & static_cast<unsigned char>(mask[i])) !=
        static_cast<unsigned char>(pattern[i]))
      return false;
  return true;
}

// Needs at least four bytes. The cast keeps bytes from 0x80 up from being sign-extended over the
// higher ones: 00 00 00 14 gives 20.
std::uint32_t big_endian_32(std::string_view data) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(data[i]);
  return value;
}

// An ISO base media file whose "ftyp" box names an mp4 brand.
bool matches_mp4(std::string_view data) {
  if (data.size() < 12)
    return false;
  const std::uint32_t box_size = big_endian_32(data);
  // The whole box must lie within the data given, which also keeps the reads below in range.
  if (data.size() < box_size || box_size % 4 != 0 || data.substr(4, 4) != "ftyp")
    return false;
  // Brands are four bytes each, from offset 8. With a box size of 20 the offsets 8 and 16 are
  // compared and 12 is skipped; a size of 8 or less leaves nothing to compare.
  for (std::size_t at = 8; at < box_size; at += 4) {
    if (at == 12) // the major brand's version number
      continue;
    if (data.substr(at, 3) == "mp4")
      return true;
  }
  return false;
}

// Leaves out tab, line feed, form feed, carriage return and escape (0x1B), which may occur in
// text.
bool is_binary_byte(unsigned char b) {
  return b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F);
}

using namespace std::string_view_literals;

// A signature with bytes that may vary. The tables use sv literals because these keep zero bytes
// in their length.
struct Masked {
  std::string_view pattern;
  std::string_view mask;
  std::string_view type;
};

struct Exact {
  std::string_view prefix;
  std::string_view type;
};

// Must be written in upper case, as matches_html folds only the data. The order does not matter:
// "<body>" fails at "<B" because an "o" follows, and matches "<BODY" later.
constexpr std::array html_openings{
    "<!DOCTYPE HTML"sv,
    "<HTML"sv,
    "<HEAD"sv,
    "<SCRIPT"sv,
    "<IFRAME"sv,
    "<H1"sv,
    "<DIV"sv,
    "<FONT"sv,
    "<TABLE"sv,
    "<A"sv,
    "<STYLE"sv,
    "<TITLE"sv,
    "<B"sv,
    "<BODY"sv,
    "<BR"sv,
    "<P"sv,
    "<!--"sv,
};

constexpr std::array documents{
    Exact{"%PDF-"sv, "application/pdf"sv},
    Exact{"%!PS-Adobe-"sv, "application/postscript"sv},
};

// The masked-out bytes still count towards the length, so a mark matches only when the data has at
// least four bytes.
constexpr std::array byte_order_marks{
    Masked{"\xFE\xFF\x00\x00"sv, "\xFF\xFF\x00\x00"sv, "text/plain; charset=utf-16be"sv},
    Masked{"\xFF\xFE\x00\x00"sv, "\xFF\xFF\x00\x00"sv, "text/plain; charset=utf-16le"sv},
    Masked{"\xEF\xBB\xBF\x00"sv, "\xFF\xFF\xFF\x00"sv, "text/plain; charset=utf-8"sv},
};

constexpr std::array images{
    Exact{"\x00\x00\x01\x00"sv, "image/x-icon"sv},
    Exact{"\x00\x00\x02\x00"sv, "image/x-icon"sv},
    Exact{"BM"sv, "image/bmp"sv},
    Exact{"GIF87a"sv, "image/gif"sv},
    Exact{"GIF89a"sv, "image/gif"sv},
};

// The four zero bytes stand where a RIFF file has its size, which may be anything.
constexpr Masked webp{"RIFF\x00\x00\x00\x00WEBPVP"sv,
                      "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv, "image/webp"sv};

constexpr std::array more_images{
    Exact{"\x89PNG\x0D\x0A\x1A\x0A"sv, "image/png"sv},
    Exact{"\xFF\xD8\xFF"sv, "image/jpeg"sv},
};

// The literals are split after the zero bytes because a hex escape takes in every hex digit that
// follows: \x00AIFF would swallow the "A".
constexpr std::array audio_video{
    Masked{".snd"sv, "\xFF\xFF\xFF\xFF"sv, "audio/basic"sv},
    Masked{"FORM\x00\x00\x00\x00"
           "AIFF"sv,
           "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "audio/aiff"sv},
    Masked{"ID3"sv, "\xFF\xFF\xFF"sv, "audio/mpeg"sv},
    Masked{"OggS\x00"sv, "\xFF\xFF\xFF\xFF\xFF"sv, "application/ogg"sv},
    Masked{"MThd\x00\x00\x00\x06"sv, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, "audio/midi"sv},
    Masked{"RIFF\x00\x00\x00\x00"
           "AVI "sv,
           "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "video/avi"sv},
    Masked{"RIFF\x00\x00\x00\x00"
           "WAVE"sv,
           "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv, "audio/wave"sv},
};

constexpr Exact webm{"\x1A\x45\xDF\xA3"sv, "video/webm"sv};

// 34 bytes of anything, then "LP".
constexpr Masked embedded_open_type{
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0LP"sv,
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF"sv,
    "application/vnd.ms-fontobject"sv};

constexpr std::array fonts_and_archives{
    Exact{"\x00\x01\x00\x00"sv, "font/ttf"sv},
    Exact{"OTTO"sv, "font/otf"sv},
    Exact{"ttcf"sv, "font/collection"sv},
    Exact{"wOFF"sv, "font/woff"sv},
    Exact{"wOF2"sv, "font/woff2"sv},
    Exact{"\x1F\x8B\x08"sv, "application/x-gzip"sv},
    Exact{"PK\x03\x04"sv, "application/zip"sv},
    Exact{"Rar!\x1A\x07\x00"sv, "application/x-rar-compressed"sv},
    Exact{"Rar!\x1A\x07\x01\x00"sv, "application/x-rar-compressed"sv},
    Exact{"\x00\x61\x73\x6D"sv, "application/wasm"sv},
};

// An empty result means no match, and callers test for that.
template <std::size_t N>
std::string_view first_exact(std::string_view data, const std::array<Exact, N> &table) {
  for (const Exact &entry : table)
    if (data.starts_with(entry.prefix))
      return entry.type;
  return {};
}

template <std::size_t N>
std::string_view first_masked(std::string_view data, const std::array<Masked, N> &table) {
  for (const Masked &entry : table)
    if (matches_masked(data, entry.pattern, entry.mask))
      return entry.type;
  return {};
}

// HTML openings match in any case, but the XML declaration only in lower case.
std::string_view sniff_markup(std::string_view text) {
  for (const std::string_view opening : html_openings)
    if (matches_html(text, opening))
      return "text/html; charset=utf-8";
  if (text.starts_with("<?xml"))
    return "text/xml; charset=utf-8";
  return {};
}

} // namespace

std::string_view sniff_content_type(std::string_view data) {
  if (data.size() > sniff_length)
    data = data.substr(0, sniff_length);
  std::size_t first_non_space = 0;
  while (first_non_space < data.size() &&
         is_whitespace(static_cast<unsigned char>(data[first_non_space])))
    ++first_non_space;
  // Used for markup and the final scan only; the signature checks take data, where offsets count
  // from the first byte.
  const std::string_view text = data.substr(first_non_space);

  // All seven lookups run before the loop starts; their order in the list decides which type wins.
  for (const std::string_view type :
       {sniff_markup(text), first_exact(data, documents), first_masked(data, byte_order_marks),
        first_exact(data, images), first_masked(data, std::array{webp}),
        first_exact(data, more_images), first_masked(data, audio_video)}) {
    if (!type.empty())
      return type;
  }
  if (matches_mp4(data))
    return "video/mp4";
  if (data.starts_with(webm.prefix))
    return webm.type;
  if (matches_masked(data, embedded_open_type.pattern, embedded_open_type.mask))
    return embedded_open_type.type;
  if (const std::string_view type = first_exact(data, fonts_and_archives); !type.empty())
    return type;
  // Skipping the leading whitespace loses nothing, as none of it counts as binary. Empty data, or
  // whitespace alone, ends as plain text.
  for (const char c : text)
    if (is_binary_byte(static_cast<unsigned char>(c)))
      return "application/octet-stream";
  return "text/plain; charset=utf-8";
}

} // namespace kalvor
