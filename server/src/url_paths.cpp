/*
 * Splits request targets into path and query, and joins paths and queries. A path is kept decoded,
 * with the escaped spelling stored in raw only when the default escaping would not reproduce it.
 * Joining carries both forms along, so an escaped slash in a request stays distinct from a real
 * one.
 */
#include "url_paths.hpp"

#include "common/ascii.hpp"
#include "common/percent_escapes.hpp"

namespace kalvor {
namespace {

// Decides what escape_path leaves alone. "%" and "?" are not listed, so in a decoded path they are
// escaped and cannot be read as an escape or as the start of a query.
bool is_unreserved_or_path_reserved(unsigned char c) {
  if (common::is_ascii_alphanumeric(c))
    return true;
  switch (c) {
  case '-':
  case '_':
  case '.':
  case '~':
  case '$':
  case '&':
  case '+':
  case ',':
  case '/':
  case ':':
  case ';':
  case '=':
  case '@':
    return true;
  default:
    return false;
  }
}

// Characters a raw path may carry unescaped and still count as a faithful encoding.
bool may_stay_unescaped_in_raw_path(unsigned char c) {
  // Wider than the set above, and it includes "%" because a raw path contains escapes.
  switch (c) {
  case '!':
  case '$':
  case '&':
  case '\'':
  case '(':
  case ')':
  case '*':
  case '+':
  case ',':
  case ';':
  case '=':
  case ':':
  case '@':
  case '[':
  case ']':
  case '%':
    return true;
  default:
    return is_unreserved_or_path_reserved(c);
  }
}

bool is_faithful_encoding(std::string_view raw) {
  for (const char c : raw)
    if (!may_stay_unescaped_in_raw_path(static_cast<unsigned char>(c)))
      return false;
  return true;
}

// The path-and-query part of an absolute-form target, or nothing when it is not one.
std::optional<std::string_view> strip_scheme_and_authority(std::string_view target) {
  std::size_t after_scheme = 0;
  if (common::starts_with_ignoring_case(target, "http://"))
    after_scheme = 7;
  else if (common::starts_with_ignoring_case(target, "https://"))
    after_scheme = 8;
  else
    return std::nullopt;
  const std::size_t end_of_authority = target.find_first_of("/?", after_scheme);
  if (end_of_authority == std::string_view::npos)
    return std::string_view("/");
  return target.substr(end_of_authority);
}

} // namespace

std::string escape_path(std::string_view decoded) {
  return common::percent_encoded(decoded, is_unreserved_or_path_reserved);
}

UrlPath UrlPath::from_escaped(std::string_view escaped, std::string decoded) {
  UrlPath path{std::move(decoded), {}};
  // "/a%2Fb" decodes to "/a/b", which escapes to itself, so the original spelling is kept. For
  // "/a/b" raw stays empty.
  if (escape_path(path.decoded) != escaped)
    path.raw = std::string(escaped);
  return path;
}

std::string UrlPath::escaped() const {
  // The raw form is used only if it still decodes to the decoded path; otherwise the decoded path
  // wins and is escaped afresh.
  if (!raw.empty() && is_faithful_encoding(raw)) {
    const std::optional<std::string> decoded_raw = common::strictly_percent_decoded(raw);
    if (decoded_raw && *decoded_raw == decoded)
      return raw;
  }
  return escape_path(decoded);
}

std::optional<RequestTarget> parse_request_target(std::string_view target) {
  if (const auto path_and_query = strip_scheme_and_authority(target))
    target = *path_and_query;
  if (target.empty() || target[0] != '/')
    return std::nullopt;
  RequestTarget parsed;
  std::string_view escaped_path = target;
  // The first question mark splits the target, and later ones belong to the query. The flag tells
  // "/a?" from "/a", as the query is empty in both.
  if (const std::size_t mark = target.find('?'); mark != std::string_view::npos) {
    escaped_path = target.substr(0, mark);
    parsed.query = std::string(target.substr(mark + 1));
    parsed.has_query_mark = true;
  }
  if (escaped_path.empty())
    escaped_path = "/";
  // A malformed escape in the path rejects the whole target. The query is kept as it came,
  // undecoded.
  std::optional<std::string> decoded = common::strictly_percent_decoded(escaped_path);
  if (!decoded)
    return std::nullopt;
  parsed.path = UrlPath::from_escaped(escaped_path, std::move(*decoded));
  return parsed;
}

// "/a/" and "/b", "/a" and "/b", and "/a" and "b" all give "/a/b". Two empty parts give "/".
std::string join_with_single_slash(std::string_view a, std::string_view b) {
  const bool a_slash = !a.empty() && a.back() == '/';
  const bool b_slash = !b.empty() && b.front() == '/';
  std::string joined(a);
  if (a_slash && b_slash)
    joined.append(b.substr(1));
  else if (!a_slash && !b_slash)
    joined.append("/").append(b);
  else
    joined.append(b);
  return joined;
}

UrlPath join_url_paths(const UrlPath &base, const UrlPath &request) {
  if (base.raw.empty() && request.raw.empty())
    return {join_with_single_slash(base.decoded, request.decoded), {}};
  // The seam is decided on the escaped forms, and the decoded forms follow the same decision.
  const std::string a = base.escaped();
  // A base of "/a%2F" does not end in a slash here, though its decoded form does. Joined with "/b"
  // it gives "/a%2F/b", decoded "/a//b", so the escaped slash is not dropped as a separator.
  const std::string b = request.escaped();
  const bool a_slash = !a.empty() && a.back() == '/';
  const bool b_slash = !b.empty() && b.front() == '/';
  if (a_slash && b_slash)
    return {base.decoded + request.decoded.substr(1), a + b.substr(1)};
  if (!a_slash && !b_slash)
    return {base.decoded + "/" + request.decoded, a + "/" + b};
  return {base.decoded + request.decoded, a + b};
}

// The "&" is added only between two non-empty queries, so no stray separator appears.
std::string join_queries(std::string_view base, std::string_view request) {
  if (base.empty())
    return std::string(request);
  if (request.empty())
    return std::string(base);
  return std::string(base) + "&" + std::string(request);
}

} // namespace kalvor
