/*
 * Maps file name extensions to content types through two tables, one keyed by the extension as
 * given and one by its lower-case form. The constructor and the loaders all write through set(),
 * which drops what is no media type, normalises the rest and fills both tables, so a later call
 * replaces an earlier one. Only add_mime_globs asks has_exact first and so merely fills gaps. The
 * order in which the loaders are called therefore decides which type an extension ends up with.
 */
#include "content_types.hpp"

#include "common/ascii.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace kalvor {
namespace {

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part. The
// parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    text.remove_prefix(at + 1);
  }
}

// A run of blanks counts as one separator, so no word is empty and callers may read its first
// character without a check.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  const auto is_space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_space(line[i]))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_space(line[i]))
      ++i;
    if (i > start)
      out.push_back(line.substr(start, i - start));
  }
  return out;
}

template <class Visit> void for_each_line(std::string_view text, Visit visit) {
  for (std::string_view line : split(text, '\n')) {
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    visit(line);
  }
}

// A media type as "type/subtype" with optional parameters; nothing else is registered.
bool looks_like_media_type(std::string_view type) {
  // Parameters are cut off first, so the ban on blanks and quotes applies to the type alone:
  // "text/html; charset=utf-8" is tested as "text/html".
  type = type.substr(0, type.find(';'));
  const std::size_t slash = type.find('/');
  return slash != std::string_view::npos && slash > 0 && slash + 1 < type.size() &&
         type.find_first_of(" \t\"") == std::string_view::npos;
}

// Text types are served as UTF-8 unless they name their charset.
std::string normalised(std::string_view type) {
  const std::size_t params = type.find(';');
  // Only the type itself is lower-cased; the parameters are appended as they came.
  std::string out = common::ascii_lower(type.substr(0, params));
  if (params != std::string_view::npos)
    out.append(type.substr(params));
  if (out.starts_with("text/") && out.find("charset=") == std::string::npos)
    out += "; charset=utf-8";
  return out;
}

// Old registrations call JavaScript plain text; browsers refuse to run a module served so.
bool is_plain_text_javascript(std::string_view extension, std::string_view type) {
  return common::ascii_lower(extension) == ".js" && type.starts_with("text/plain");
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> built_in{{
    {".avif", "image/avif"},
    {".css", "text/css; charset=utf-8"},
    {".gif", "image/gif"},
    {".htm", "text/html; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".wasm", "application/wasm"},
    {".webp", "image/webp"},
    {".xml", "text/xml; charset=utf-8"},
}};

} // namespace

ContentTypes::ContentTypes() {
  for (const auto &[extension, type] : built_in)
    set(extension, type);
}

void ContentTypes::set(std::string_view extension, std::string_view type) {
  if (!looks_like_media_type(type))
    return;
  std::string value = normalised(type);
  // Leaving here keeps any earlier entry, so ".js" stays with its built-in JavaScript type.
  if (is_plain_text_javascript(extension, value))
    return;
  exact_[std::string(extension)] = value;
  // Spellings that differ only in case share this slot and the last one set wins: after ".Ab" and
  // then ".aB", a lookup of ".AB" gets the type of ".aB".
  lower_[common::ascii_lower(extension)] = std::move(value);
}

bool ContentTypes::has_exact(std::string_view extension) const {
  return exact_.find(std::string(extension)) != exact_.end();
}

void ContentTypes::add_mime_globs(std::string_view globs2_text) {
  for_each_line(globs2_text, [&](std::string_view line) {
    const std::vector<std::string_view> fields = split(line, ':');
    // Three characters are the least that "*.x" takes, so glob[0] and glob[1] exist below, as does
    // fields[0][0].
    if (fields.size() < 3 || fields[0].empty() || fields[2].size() < 3)
      return;
    const std::string_view glob = fields[2];
    if (fields[0][0] == '#' || glob[0] != '*' || glob[1] != '.')
      return;
    // Drops the star but keeps the dot: "*.tar.gz" becomes ".tar.gz".
    const std::string_view extension = glob.substr(1);
    // Only bare extensions are registered; real glob patterns are left out.
    if (extension.find_first_of("?*[") != std::string_view::npos || has_exact(extension))
      return;
    set(extension, fields[1]);
  });
}

void ContentTypes::add_registered_type(std::string_view extension, std::string_view type) {
  set(extension, type);
}

void ContentTypes::add_mime_types_file(std::string_view text) {
  for_each_line(text, [&](std::string_view line) {
    const std::vector<std::string_view> fields = words(line);
    if (fields.size() <= 1 || fields[0][0] == '#')
      return;
    // A word that begins with "#" ends the list, so a trailing comment registers no extensions.
    for (std::size_t i = 1; i < fields.size() && fields[i][0] != '#'; ++i)
      set("." + std::string(fields[i]), fields[0]);
  });
}

// The returned view points into a stored string, so a later set() for the same extension can
// invalidate it.
std::string_view ContentTypes::by_extension(std::string_view extension) const {
  if (const auto exact = exact_.find(std::string(extension)); exact != exact_.end())
    return exact->second;
  if (const auto any_case = lower_.find(common::ascii_lower(extension)); any_case != lower_.end())
    return any_case->second;
  return {};
}

} // namespace kalvor
