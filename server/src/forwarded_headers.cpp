#include "forwarded_headers.hpp"

#include <boost/beast/http/field.hpp>

#include <array>
#include <vector>

namespace kalvor {
namespace http = boost::beast::http;
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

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

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool any_value_has_token(const http::fields &fields, http::field name, std::string_view token) {
  bool found = false;
  for (auto [it, end] = fields.equal_range(name); it != end; ++it)
    for_each_token(it->value(),
                   [&](std::string_view t) { found |= equals_ignoring_case(t, token); });
  return found;
}

} // namespace

void remove_hop_by_hop_headers(http::fields &fields) {
  std::vector<std::string> named;
  for (auto [it, end] = fields.equal_range(http::field::connection); it != end; ++it)
    for_each_token(it->value(), [&](std::string_view token) { named.emplace_back(token); });
  for (const std::string &name : named)
    fields.erase(name);
  static constexpr std::array hop_by_hop{
      http::field::connection,
      http::field::keep_alive,
      http::field::proxy_connection,
      http::field::proxy_authenticate,
      http::field::proxy_authorization,
      http::field::te,
      http::field::trailer,
      http::field::transfer_encoding,
      http::field::upgrade,
  };
  for (const http::field name : hop_by_hop)
    fields.erase(name);
}

http::fields backend_request_headers(const http::fields &incoming, std::string_view backend_host,
                                     std::string_view client_address) {
  http::fields out = incoming;
  const bool wants_trailers = any_value_has_token(incoming, http::field::te, "trailers");
  remove_hop_by_hop_headers(out);
  if (wants_trailers)
    out.set(http::field::te, "trailers");
  out.set(http::field::host, backend_host);

  std::string forwarded_for;
  for (auto [it, end] = out.equal_range("X-Forwarded-For"); it != end; ++it) {
    forwarded_for.append(it->value());
    forwarded_for += ", ";
  }
  forwarded_for.append(client_address);
  out.set("X-Forwarded-For", forwarded_for);
  return out;
}

http::fields browser_response_headers(const http::fields &incoming) {
  http::fields out = incoming;
  remove_hop_by_hop_headers(out);
  return out;
}

} // namespace kalvor
