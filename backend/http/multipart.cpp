/*
 * Splits a multipart/form-data body into its parts. parse_multipart takes the boundary from the
 * Content-Type, walks from one delimiter to the next and hands the bytes between them to
 * parse_part, which separates the headers from the data. Both read header values through
 * header_parameters. The first violation throws ApiError, so a caller gets the whole list of parts
 * or none of it.
 */
#include "http/multipart.hpp"

#include "common/ascii.hpp"
#include "http/types.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace kalvor::backend {
namespace {

constexpr const char *broken = "Некорректное тело multipart/form-data";

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The parameters of a header such as `form-data; name="file"; filename="a.xlsx"`, names in lower
// case. Throws ApiError(400) for an unterminated quoted value.
std::map<std::string, std::string> header_parameters(std::string_view header) {
  std::map<std::string, std::string> parameters;
  std::size_t i = header.find(';');
  while (i != std::string_view::npos) {
    // A parameter without "=" ends at the next ";" and keeps an empty value.
    auto name_end = std::min(header.find_first_of("=;", i + 1), header.size());
    std::string name = common::ascii_lower(trim(header.substr(i + 1, name_end - i - 1)));
    std::string value;
    i = name_end;
    if (i < header.size() && header[i] == '=') {
      ++i;
      while (i < header.size() && header[i] == ' ')
        ++i;
      if (i < header.size() && header[i] == '"') {
        // Inside quotes a ";" is plain text and a backslash makes the next character literal, so
        // "a;\"b" is read as a;"b.
        for (++i; i < header.size() && header[i] != '"'; ++i) {
          if (header[i] == '\\' && i + 1 < header.size())
            ++i;
          value.push_back(header[i]);
        }
        if (i >= header.size())
          throw ApiError(400, broken);
        ++i;
      } else {
        auto value_end = std::min(header.find(';', i), header.size());
        value = std::string(trim(header.substr(i, value_end - i)));
        i = value_end;
      }
    }
    // A trailing ";" yields an empty name, which is skipped. When a name is repeated, emplace
    // keeps the first value.
    if (!name.empty())
      parameters.emplace(name, value);
    i = header.find(';', i);
  }
  return parameters;
}

std::optional<std::string> header_parameter(std::string_view header, const std::string &key) {
  auto parameters = header_parameters(header);
  auto it = parameters.find(key);
  if (it == parameters.end())
    return std::nullopt;
  return it->second;
}

FormPart parse_part(std::string_view part) {
  // The first blank line ends the headers; later ones belong to the data.
  auto header_end = part.find("\r\n\r\n");
  if (header_end == std::string_view::npos)
    throw ApiError(400, broken);
  FormPart result;
  result.data = std::string(part.substr(header_end + 4));
  std::string_view headers = part.substr(0, header_end);
  bool has_disposition = false;
  while (!headers.empty()) {
    auto line_end = std::min(headers.find("\r\n"), headers.size());
    std::string_view line = headers.substr(0, line_end);
    // The last header line has no line break after it, so the bound keeps the removal within the
    // view.
    headers.remove_prefix(std::min(line_end + 2, headers.size()));
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
      throw ApiError(400, broken);
    std::string name = common::ascii_lower(trim(line.substr(0, colon)));
    std::string_view value = trim(line.substr(colon + 1));
    if (name == "content-disposition") {
      auto field_name = header_parameter(value, "name");
      // The name must be present but may be empty.
      if (common::ascii_lower(value.substr(0, value.find(';'))) != "form-data" || !field_name)
        throw ApiError(400, broken);
      has_disposition = true;
      result.name = *field_name;
      // A missing filename and an empty one both end up as "", which FormPart uses for a plain
      // field.
      result.filename = header_parameter(value, "filename").value_or("");
    } else if (name == "content-type") {
      result.content_type = std::string(value);
    }
  }
  if (!has_disposition)
    throw ApiError(400, broken);
  return result;
}

} // namespace

std::vector<FormPart> parse_multipart(std::string_view content_type, std::string_view body) {
  if (common::ascii_lower(trim(content_type.substr(0, content_type.find(';')))) !=
      "multipart/form-data")
    throw ApiError(415, "Файл нужно отправить как multipart/form-data");
  auto boundary = header_parameter(content_type, "boundary");
  // An empty boundary would shrink the delimiter to "--", which ordinary data may well contain.
  if (!boundary || boundary->empty() || boundary->size() > 200)
    throw ApiError(415, "В Content-Type нет границы multipart (boundary)");

  const std::string delimiter = "--" + *boundary;
  std::size_t pos = body.find(delimiter);
  if (pos == std::string_view::npos)
    throw ApiError(400, broken);
  // A preamble before the first delimiter must end with a line break.
  if (pos != 0 && (pos < 2 || body.substr(pos - 2, 2) != "\r\n"))
    throw ApiError(400, broken);
  std::vector<FormPart> parts;
  // The line break before a delimiter belongs to the delimiter and not to the data: "x\r\n--b"
  // ends a part whose data is "x".
  const std::string next_delimiter = "\r\n" + delimiter;
  // At the top of each round `pos` stands on the first dash of a delimiter.
  for (;;) {
    pos += delimiter.size();
    // Whatever follows the closing delimiter is ignored, and a body with nothing but that
    // delimiter gives an empty list. If fewer than two bytes remain, substr returns a shorter view
    // that fits neither check, and the body is refused.
    if (body.substr(pos, 2) == "--")
      return parts;
    if (body.substr(pos, 2) != "\r\n")
      throw ApiError(400, broken);
    pos += 2;
    auto end = body.find(next_delimiter, pos);
    // A body cut off before its next delimiter is refused here, even when earlier parts were read
    // in full.
    if (end == std::string_view::npos)
      throw ApiError(400, broken);
    parts.push_back(parse_part(body.substr(pos, end - pos)));
    // Skips only the line break, so that the next round starts on the dashes again.
    pos = end + 2;
  }
}

} // namespace kalvor::backend
