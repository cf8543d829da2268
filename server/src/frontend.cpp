/*
 * Turns a request path into a reply built from a file tree. handle looks the name up and sends
 * unknown ones to start_page; known ones go to serve_file, which settles redirects and folder
 * indexes, and then to serve_content, which checks preconditions, picks the content type and
 * applies byte ranges. The path is looked up twice, first with just its leading slash removed and
 * then cleaned.
 */
#include "frontend.hpp"

#include "byte_ranges.hpp"
#include "conditional_requests.hpp"
#include "paths.hpp"
#include "sniff.hpp"

#include <random>

namespace kalvor {
namespace http = boost::beast::http;
namespace {

std::string_view header(const FrontendRequest &request, std::string_view name) {
  return request.headers.get_or_empty(name);
}

// Gives 60 hex digits, four random bits each. The generator is one per thread, so threads share no
// state and seeding happens once per thread.
std::string random_boundary() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char hex[] = "0123456789abcdef";
  std::string boundary(60, '0');
  for (char &c : boundary)
    c = hex[random() & 0xF];
  return boundary;
}

// Each range must lie within data, because substr throws when a start is past the end. Only the
// first delimiter goes without a leading line break, since that break ends the part before it.
std::string multipart_body(std::string_view data, const std::vector<ByteRange> &ranges,
                           std::string_view type, const std::string &boundary) {
  const auto size = static_cast<std::int64_t>(data.size());
  std::string body;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    body += i == 0 ? "--" : "\r\n--";
    body += boundary;
    body += "\r\nContent-Range: " + ranges[i].content_range(size);
    body += "\r\nContent-Type: ";
    body.append(type);
    body += "\r\n\r\n";
    body.append(data.substr(static_cast<std::size_t>(ranges[i].start),
                            static_cast<std::size_t>(ranges[i].length)));
  }
  body += "\r\n--" + boundary + "--\r\n";
  return body;
}

Reply range_error(RangeError error, std::int64_t size) {
  Reply reply = error_reply(416, range_error_text(error));
  if (error == RangeError::no_overlap)
    reply.fields.set(http::field::content_range, "bytes */" + std::to_string(size));
  return reply;
}

Reply serve_content(const FrontendRequest &request, std::string_view name, std::string_view data,
                    const ContentTypes &types) {
  // Preconditions come before ranges, so a 412 or 304 is sent even when the Range header is
  // malformed.
  const Precondition precondition = evaluate_preconditions(
      request.method, header(request, "If-Match"), header(request, "If-None-Match"));
  if (precondition == Precondition::failed)
    return status_only(412);
  if (precondition == Precondition::not_modified)
    return status_only(304);

  std::string_view type = types.by_extension(extension_of(name));
  if (type.empty())
    type = sniff_content_type(data.substr(0, sniff_length));

  std::string_view range_header = header(request, "Range");
  // When If-Range rules ranges out, an empty header leaves the range list empty and the whole file
  // is sent.
  if (!if_range_allows_ranges(request.method, header(request, "If-Range")))
    range_header = {};
  const auto size = static_cast<std::int64_t>(data.size());
  ParsedRanges parsed = parse_byte_ranges(range_header, size);
  if (const RangeError *error = std::get_if<RangeError>(&parsed)) {
    // Some clients send a range with every request; an empty file is then simply served whole.
    if (!(*error == RangeError::no_overlap && size == 0))
      return range_error(*error, size);
    // An empty list takes the error's place, so the std::get below cannot throw.
    parsed = std::vector<ByteRange>{};
  }
  std::vector<ByteRange> ranges = std::get<std::vector<ByteRange>>(std::move(parsed));
  // Ranges adding up to more than the file are a waste or an attack: send the file once instead.
  if (total_length(ranges) > size)
    ranges.clear();

  Reply reply;
  reply.fixed_length = true;
  reply.fields.set(http::field::accept_ranges, "bytes");
  // For "bytes=2-4" of a ten-byte file the start is 2 and the length 3, as both ends count.
  if (ranges.size() == 1) {
    reply.status = 206;
    reply.fields.set(http::field::content_type, type);
    reply.fields.set(http::field::content_range, ranges[0].content_range(size));
    reply.body = data.substr(static_cast<std::size_t>(ranges[0].start),
                             static_cast<std::size_t>(ranges[0].length));
  } else if (ranges.size() > 1) {
    const std::string boundary = random_boundary();
    reply.status = 206;
    reply.fields.set(http::field::content_type, "multipart/byteranges; boundary=" + boundary);
    reply.owned_body = multipart_body(data, ranges, type, boundary);
  } else {
    reply.fields.set(http::field::content_type, type);
    reply.body = data;
  }
  return reply;
}

// The tree name a cleaned, rooted request path stands for ("." for the root).
std::string tree_name_of(std::string_view path) {
  const std::string cleaned = clean_path(path);
  return cleaned == "/" ? "." : cleaned.substr(1);
}

} // namespace

Reply serve_file(const FrontendRequest &request, const FileTree &tree, const ContentTypes &types) {
  const std::string &path = request.target.path.decoded;
  if (path.ends_with("/index.html"))
    return local_redirect("./", request.target.query);
  std::string name = tree_name_of(path);
  std::optional<TreeEntry> entry = tree.open(name);
  if (!entry)
    return error_reply(404, "404 page not found");
  if (entry->is_folder) {
    // This redirect comes before the index lookup, so a folder without an index still gets it:
    // /assets goes to assets/.
    if (!path.ends_with('/'))
      return local_redirect(std::string(last_element(path)) + "/", request.target.query);
    name = name == "." ? "index.html" : name + "/index.html";
    entry = tree.open(name);
    if (!entry || entry->is_folder)
      return error_reply(404, "404 page not found");
  }
  return serve_content(request, name, entry->data, types);
}

Reply FrontendHandler::handle(const FrontendRequest &request) const {
  std::string_view name = request.target.path.decoded;
  if (name.starts_with('/'))
    name.remove_prefix(1);
  // With no index in the tree, "/" fails the lookup below and ends in start_page's 500.
  if (name.empty())
    name = "index.html";
  if (!tree_.open(name))
    return start_page();
  return serve_file(request, tree_, types_);
}

// Looks at neither the method, conditional headers nor ranges, and sets no Accept-Ranges, unlike
// the same page fetched through "/".
Reply FrontendHandler::start_page() const {
  const std::optional<TreeEntry> page = tree_.open("index.html");
  if (!page || page->is_folder)
    return error_reply(500, "index.html not found");
  Reply reply;
  reply.fields.set(http::field::content_type, "text/html; charset=utf-8");
  reply.body = page->data;
  return reply;
}

} // namespace kalvor
