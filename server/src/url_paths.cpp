#include "url_paths.hpp"

namespace kalvor {
namespace {

bool is_unreserved_or_path_reserved(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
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

int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool is_faithful_encoding(std::string_view raw) {
  for (const char c : raw)
    if (!may_stay_unescaped_in_raw_path(static_cast<unsigned char>(c)))
      return false;
  return true;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

// The path-and-query part of an absolute-form target, or nothing when it is not one.
std::optional<std::string_view> strip_scheme_and_authority(std::string_view target) {
  std::size_t after_scheme = 0;
  if (starts_with_ignoring_case(target, "http://"))
    after_scheme = 7;
  else if (starts_with_ignoring_case(target, "https://"))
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
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(decoded.size());
  for (const char ch : decoded) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_unreserved_or_path_reserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> unescape_path(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      out += escaped[i];
      continue;
    }
    if (i + 2 >= escaped.size())
      return std::nullopt;
    const int high = hex_value(escaped[i + 1]);
    const int low = hex_value(escaped[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

UrlPath UrlPath::from_escaped(std::string_view escaped, std::string decoded) {
  UrlPath path{std::move(decoded), {}};
  if (escape_path(path.decoded) != escaped)
    path.raw = std::string(escaped);
  return path;
}

std::string UrlPath::escaped() const {
  if (!raw.empty() && is_faithful_encoding(raw)) {
    const std::optional<std::string> decoded_raw = unescape_path(raw);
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
  if (const std::size_t mark = target.find('?'); mark != std::string_view::npos) {
    escaped_path = target.substr(0, mark);
    parsed.query = std::string(target.substr(mark + 1));
    parsed.has_query_mark = true;
  }
  if (escaped_path.empty())
    escaped_path = "/";
  std::optional<std::string> decoded = unescape_path(escaped_path);
  if (!decoded)
    return std::nullopt;
  parsed.path = UrlPath::from_escaped(escaped_path, std::move(*decoded));
  return parsed;
}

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
  const std::string b = request.escaped();
  const bool a_slash = !a.empty() && a.back() == '/';
  const bool b_slash = !b.empty() && b.front() == '/';
  if (a_slash && b_slash)
    return {base.decoded + request.decoded.substr(1), a + b.substr(1)};
  if (!a_slash && !b_slash)
    return {base.decoded + "/" + request.decoded, a + "/" + b};
  return {base.decoded + request.decoded, a + b};
}

std::string join_queries(std::string_view base, std::string_view request) {
  if (base.empty())
    return std::string(request);
  if (request.empty())
    return std::string(base);
  return std::string(base) + "&" + std::string(request);
}

} // namespace kalvor
