#include "number_formats.hpp"

#include "common/ascii.hpp"

#include <string>

namespace kalvor::xlsx {
namespace {

// The letters of the section that formats positive numbers, lower-cased, with everything that is
// shown literally left out: quoted texts, escaped characters, fill and padding characters,
// bracketed colours and locales, and the AM/PM markers. An elapsed-time bracket ("[h]") is kept
// as its letters, with "[" in front.
std::string format_letters(std::string_view code) {
  std::string letters;
  for (std::size_t at = 0; at < code.size(); ++at) {
    const char c = code[at];
    if (c == ';')
      break;
    if (c == '"') {
      const auto close = code.find('"', at + 1);
      at = close == std::string_view::npos ? code.size() : close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++at;
    } else if (c == '[') {
      const auto close = code.find(']', at + 1);
      const std::string_view inside =
          code.substr(at + 1, (close == std::string_view::npos ? code.size() : close) - at - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
        letters += '[' + std::string(1, common::ascii_lower(inside.front()));
      at = close == std::string_view::npos ? code.size() : close;
    } else if (common::starts_with_ignoring_case(code.substr(at), "am/pm")) {
      at += 4;
    } else if (common::starts_with_ignoring_case(code.substr(at), "a/p")) {
      at += 2;
    } else {
      letters += common::ascii_lower(c);
    }
  }
  return letters;
}

bool has_any(const std::string &letters, std::string_view wanted) {
  return letters.find_first_of(wanted) != std::string::npos;
}

} // namespace

ShownAs classify_format_code(std::string_view code) {
  const std::string letters = format_letters(code);
  if (has_any(letters, "dy"))
    return {ShownAs::date};
  if (has_any(letters, "hs") || letters.find("[m") != std::string::npos)
    return {ShownAs::time, has_any(letters, "s"), letters.find("[h") != std::string::npos};
  if (has_any(letters, "m")) // a month on its own, as in "mmmm"
    return {ShownAs::date};
  return {};
}

bool builtin_format(int id, ShownAs &shown) {
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
    shown = {ShownAs::date};
  } else if (id == 18 || id == 20) {
    shown = {ShownAs::time};
  } else if (id == 19 || id == 21 || id == 45 || id == 47) {
    shown = {ShownAs::time, true};
  } else if (id == 46) {
    shown = {ShownAs::time, true, true};
  } else {
    shown = {};
    return id >= 0 && id <= 49; // the remaining built-ins are numbers, texts and percentages
  }
  return true;
}

} // namespace kalvor::xlsx
