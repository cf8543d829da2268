/*
 * Fills in Reply values for the answers the server makes itself: a status, the header fields and,
 * where there is one, a body the reply owns. Nothing is sent here and no length is set; framing is
 * left to the code that writes the reply.
 */
#include "reply.hpp"

namespace kalvor {
namespace http = boost::beast::http;

Reply status_only(unsigned status) {
  Reply reply;
  reply.status = status;
  return reply;
}

Reply error_reply(unsigned status, std::string_view text) {
  Reply reply;
  reply.status = status;
  reply.fields.set(http::field::content_type, "text/plain; charset=utf-8");
  reply.fields.set("X-Content-Type-Options", "nosniff");
  // Kept in owned_body because the text is only a view, which may end before the reply is written.
  reply.owned_body = std::string(text) + "\n";
  return reply;
}

Reply local_redirect(std::string location, std::string_view query) {
  if (!query.empty())
    location += "?" + std::string(query);
  Reply reply;
  reply.status = 301;
  reply.fields.set(http::field::location, location);
  return reply;
}

Reply moved_permanently(std::string_view method, std::string_view location) {
  Reply reply;
  reply.status = 301;
  reply.fields.set(http::field::location, location);
  if (method == "GET" || method == "HEAD")
    reply.fields.set(http::field::content_type, "text/html; charset=utf-8");
  // Escaped because the location stands inside a quoted attribute, which a bare double quote would
  // end.
  if (method == "GET")
    reply.owned_body = "<a href=\"" + html_escape(location) + "\">Moved Permanently</a>.\n\n";
  return reply;
}

// One pass over the input, so the ampersands it writes are not escaped again: a<b becomes a&lt;b.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '&':
      out += "&amp;";
      break;
    case '\'':
      out += "&#39;";
      break;
    case '"':
      out += "&#34;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

} // namespace kalvor
