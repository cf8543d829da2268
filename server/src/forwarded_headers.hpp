#pragma once

#include <boost/beast/http/fields.hpp>

#include <string>
#include <string_view>

namespace kalvor {

// Removes the hop-by-hop headers: Connection and every header it names, Keep-Alive,
// Proxy-Connection, Proxy-Authenticate, Proxy-Authorization, Te, Trailer, Transfer-Encoding and
// Upgrade. They describe one connection and must not pass a proxy.
void remove_hop_by_hop_headers(boost::beast::http::fields &fields);

// The headers the backend receives for a browser request's headers: hop-by-hop headers removed
// (a "Te: trailers" is kept), Host set to the backend's, the browser's address appended to
// X-Forwarded-For (several incoming values folded into one with ", ").
boost::beast::http::fields backend_request_headers(const boost::beast::http::fields &incoming,
                                                   std::string_view backend_host,
                                                   std::string_view client_address);

// The headers the browser receives for a backend answer's headers.
boost::beast::http::fields browser_response_headers(const boost::beast::http::fields &incoming);

} // namespace kalvor
