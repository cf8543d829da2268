/*
 * Rewrites header lists as messages pass through the proxy. Both directions work on a copy of the
 * incoming list and strip the headers that concern one connection only; requests then have
 * User-Agent, Te, Host and X-Forwarded-For settled, in that order.
 */
#include "forwarded_headers.hpp"

#include "common/ascii.hpp"

#include <array>
#include <string>
#include <vector>

namespace kalvor {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Skips empty pieces, so " X-Other ," yields the single token "X-Other".
template <class Visit> void for_each_token(std::string_view list, Visit visit) {
  while (true) {
    const std::size_t comma = list.find(',');
    if (const std::string_view token = trim(list.substr(0, comma)); !token.empty())
      visit(token);
    if (comma == std::string_view::npos)
      return;
    list.remove_prefix(comma + 1);
  }
}

bool any_value_has_token(const HeaderList &headers, std::string_view name, std::string_view token) {
  bool found = false;
  for (const std::string_view value : headers.values(name))
    for_each_token(value,
                   [&](std::string_view t) { found |= common::equals_ignoring_case(t, token); });
  return found;
}

// The backend gets the browser's first User-Agent alone, and none for an empty one: a client
// sends an empty User-Agent to be sent none.
void keep_first_user_agent(HeaderList &headers) {
  const std::optional<std::string_view> first = headers.get("User-Agent");
  if (!first)
    return;
  // A copy is needed because the view may point into the field that the next line removes.
  const std::string agent(*first);
  headers.remove("User-Agent");
  if (!agent.empty())
    headers.set("User-Agent", agent);
}

} // namespace

void remove_hop_by_hop_headers(HeaderList &headers) {
  // The names are collected as copies before any removal, since removing headers while reading
  // views of their values could leave those views dangling.
  std::vector<std::string> named;
  for (const std::string_view value : headers.values("Connection"))
    for_each_token(value, [&](std::string_view token) { named.emplace_back(token); });
  for (const std::string &name : named)
    headers.remove(name);
  static constexpr std::array<std::string_view, 9> hop_by_hop{
      "Connection",
      "Keep-Alive",
      "Proxy-Connection",
      "Proxy-Authenticate",
      "Proxy-Authorization",
      "Te",
      "Trailer",
      "Transfer-Encoding",
      "Upgrade",
  };
  for (const std::string_view name : hop_by_hop)
    headers.remove(name);
}

HeaderList backend_request_headers(const HeaderList &incoming, std::string_view backend_host,
                                   std::string_view client_address) {
  HeaderList out = incoming;
  // Asked of incoming, because the next step strips Te from out.
  const bool wants_trailers = any_value_has_token(incoming, "Te", "trailers");
  remove_hop_by_hop_headers(out);
  keep_first_user_agent(out);
  if (wants_trailers)
    out.set("Te", "trailers");
  // Set after the removals, so a Connection header that names Host cannot take the new value away.
  out.set("Host", backend_host);

  std::string forwarded_for;
  // Values "a" and "b, c" with client "d" give "a, b, c, d"; without earlier values the client
  // address stands alone.
  for (const std::string_view value : out.values("X-Forwarded-For")) {
    forwarded_for.append(value);
    forwarded_for += ", ";
  }
  forwarded_for.append(client_address);
  out.set("X-Forwarded-For", forwarded_for);
  return out;
}

HeaderList browser_response_headers(const HeaderList &incoming) {
  HeaderList out = incoming;
  remove_hop_by_hop_headers(out);
  return out;
}

} // namespace kalvor
