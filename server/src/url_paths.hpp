#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvor {

// Escapes a decoded path in the standard way: letters, digits, "-._~" and the path's reserved
// characters "$&+,/:;=@" stay, everything else (including "!'()*[]" and every non-ASCII byte)
// becomes an upper-case %XX.
std::string escape_path(std::string_view decoded);

// A path as it travels: decoded, and the escaped form as sent when that differs from the
// standard escaping of the decoded one (empty otherwise).
struct UrlPath {
  std::string decoded;
  std::string raw;

  static UrlPath from_escaped(std::string_view escaped, std::string decoded);
  // The escaped form to send: the raw form while it still encodes the decoded path, else the
  // standard escaping of the decoded path.
  std::string escaped() const;
};

// The request target of an HTTP request, split into its path and query.
struct RequestTarget {
  UrlPath path;
  std::string query;
  bool has_query_mark = false; // a "?" was present, even with nothing behind it
};

// Reads an origin-form target ("/a/b?q") or an absolute-form one ("http://host/a?q"); nothing when
// the target is neither or its escapes are malformed.
std::optional<RequestTarget> parse_request_target(std::string_view target);

// Joins two paths with exactly one slash at the seam.
std::string join_with_single_slash(std::string_view a, std::string_view b);

// Joins a base path and a request path; when either carries a raw form, the escaped forms are
// joined alongside the decoded ones.
UrlPath join_url_paths(const UrlPath &base, const UrlPath &request);

// Joins two queries with "&" when both are present.
std::string join_queries(std::string_view base, std::string_view request);

} // namespace kalvor
