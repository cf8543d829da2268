#pragma once

#include "header_list.hpp"

#include <string_view>

namespace kalvor {

// Removes the hop-by-hop headers: Connection and every header it names, Keep-Alive,
// Proxy-Connection, Proxy-Authenticate, Proxy-Authorization, Te, Trailer, Transfer-Encoding and
// Upgrade. They describe one connection and must not pass a proxy.
void remove_hop_by_hop_headers(HeaderList &headers);

// The headers the backend receives for a browser request's headers: hop-by-hop headers removed
// (a "Te: trailers" is kept), only the first User-Agent kept and an empty one dropped, Host set to
// the backend's, the browser's address appended to X-Forwarded-For (several incoming values folded
// into one with ", ").
HeaderList backend_request_headers(const HeaderList &incoming, std::string_view backend_host,
                                   std::string_view client_address);

// The headers the browser receives for a backend answer's headers.
HeaderList browser_response_headers(const HeaderList &incoming);

} // namespace kalvor
