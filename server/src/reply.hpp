#pragma once

#include <boost/beast/http/fields.hpp>

#include <string>
#include <string_view>

namespace kalvor {

// An answer made inside the server (not one relayed from the backend), before the connection
// decides its framing: a body of at most 2048 bytes is sent with Content-Length, a longer one
// chunked, unless the length is fixed by the maker (files are always sent with their length).
struct Reply {
  unsigned status = 200;
  boost::beast::http::fields fields;
  std::string_view body; // bytes that outlive the reply, such as an embedded file
  std::string owned_body;
  bool fixed_length = false;

  std::string_view bytes() const { return owned_body.empty() ? body : owned_body; }
};

// An answer of a status alone.
Reply status_only(unsigned status);

// A plain-text error answer: the text and a line feed, marked as not to be sniffed.
Reply error_reply(unsigned status, std::string_view text);

// A redirect to a location relative to the request, the query appended; no type and no body.
Reply local_redirect(std::string location, std::string_view query);

// A 301 to an absolute path. GET answers carry a short HTML page naming the target, HEAD answers
// its type alone, other methods neither.
Reply moved_permanently(std::string_view method, std::string_view location);

// Escapes the five characters that are special in HTML text and attributes.
std::string html_escape(std::string_view text);

} // namespace kalvor
