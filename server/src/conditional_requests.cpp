#include "conditional_requests.hpp"

namespace kalvor {
namespace {

std::string_view trim_left(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  return s;
}

// Splits off one entity tag ("x" or W/"x") from the front; an empty tag when there is none.
std::string_view take_entity_tag(std::string_view &s) {
  s = trim_left(s);
  std::size_t start = s.starts_with("W/") ? 2 : 0;
  if (s.size() < start + 2 || s[start] != '"')
    return {};
  for (std::size_t i = start + 1; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') {
      const std::string_view tag = s.substr(0, i + 1);
      s.remove_prefix(i + 1);
      return tag;
    }
    if (!(c == 0x21 || (c >= 0x23 && c <= 0x7E) || c >= 0x80))
      return {};
  }
  return {};
}

// Whether a list of entity tags holds "*". Scanning stops at the first thing that is no tag.
bool list_holds_wildcard(std::string_view list) {
  while (true) {
    list = trim_left(list);
    if (list.empty())
      return false;
    if (list.front() == ',') {
      list.remove_prefix(1);
      continue;
    }
    if (list.front() == '*')
      return true;
    if (take_entity_tag(list).empty())
      return false;
  }
}

} // namespace

Precondition evaluate_preconditions(std::string_view method, std::string_view if_match,
                                    std::string_view if_none_match) {
  if (!if_match.empty() && !list_holds_wildcard(if_match))
    return Precondition::failed;
  if (!if_none_match.empty() && list_holds_wildcard(if_none_match))
    return (method == "GET" || method == "HEAD") ? Precondition::not_modified
                                                 : Precondition::failed;
  return Precondition::proceed;
}

bool if_range_allows_ranges(std::string_view method, std::string_view if_range) {
  if (method != "GET" && method != "HEAD")
    return true;
  return if_range.empty();
}

} // namespace kalvor
