#pragma once

#include <string>
#include <string_view>

namespace kalvor {

// Protocol words (schemes, host names, extensions, media types) compare in ASCII case only,
// whatever the process locale says about other letters.
inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    c = ascii_lower(c);
  return out;
}

} // namespace kalvor
