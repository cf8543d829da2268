#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvor::common {

// Writes every byte that `keep` refuses as an upper-case %XX escape. Each use has its own set of
// bytes that may stay: a path's, or a header parameter's.
std::string percent_encoded(std::string_view text, bool (*keep)(unsigned char));

// Decodes %XX escapes; a "%" without two hex digits behind it stays as it is. "+" stays a plus:
// that is the rule of paths and of relationship targets in Excel packages.
std::string percent_decoded(std::string_view text);

// A name or value of a query string: as percent_decoded, and "+" stands for a space, as browsers
// send form fields.
std::string query_component_decoded(std::string_view text);

// Decodes %XX escapes; nothing when a "%" is not followed by two hex digits, for callers that
// must refuse a malformed escape rather than pass it on.
std::optional<std::string> strictly_percent_decoded(std::string_view text);

} // namespace kalvor::common
