/*
 * Path helpers that work on text alone and do not touch the file system. canonical_request_path()
 * builds on clean_path() and puts back the trailing slash that cleaning removes; the others test a
 * name or cut a part out of it. extension_of() and last_element() mostly return views into their
 * argument, so that text must outlive the result.
 */
#include "paths.hpp"

namespace kalvor {

std::string clean_path(std::string_view path) {
  if (path.empty())
    return ".";
  const bool rooted = path[0] == '/';
  std::string out;
  // Where ".." may no longer back up: after the root slash, or after leading ".." elements.
  std::size_t floor = 0;
  if (rooted) {
    out = "/";
    floor = 1;
  }
  std::size_t i = rooted ? 1 : 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos)
      end = path.size();
    const std::string_view element = path.substr(i, end - i);
    i = end + 1;
    if (element.empty() || element == ".")
      continue;
    if (element == "..") {
      if (out.size() > floor) {
        // In "/a/b" the cut at 2 leaves "/a". In "/a" the slash at 0 lies below the floor of 1, so
        // the root slash stays.
        const std::size_t cut = out.rfind('/');
        out.resize(cut == std::string::npos || cut < floor ? floor : cut);
      } else if (!rooted) {
        if (!out.empty())
          out += '/';
        out += "..";
        // Raising the floor protects this ".." from the next one: "../.." stays as it is instead
        // of cancelling out.
        floor = out.size();
      }
      continue;
    }
    // The root slash already separates the first element, so a rooted path needs another slash
    // from the second element on.
    if (out.size() > (rooted ? 1u : 0u))
      out += '/';
    out.append(element);
  }
  if (out.empty())
    return ".";
  return out;
}

std::string canonical_request_path(std::string_view path) {
  if (path.empty())
    return "/";
  std::string rooted = path[0] == '/' ? std::string(path) : "/" + std::string(path);
  std::string cleaned = clean_path(rooted);
  // "/a//b/" is cleaned to "/a/b" and gets its slash back, while "/a/../" becomes "/" and must not
  // turn into "//".
  if (rooted.back() == '/' && cleaned != "/")
    cleaned += '/';
  return cleaned;
}

bool is_valid_tree_name(std::string_view name) {
  if (name == ".")
    return true;
  while (true) {
    const std::size_t slash = name.find('/');
    const std::string_view element = name.substr(0, slash);
    // A leading, doubled or trailing slash shows up here as an empty element.
    if (element.empty() || element == "." || element == "..")
      return false;
    if (slash == std::string_view::npos)
      return true;
    name.remove_prefix(slash + 1);
  }
}

std::string_view extension_of(std::string_view name) {
  // i stays one ahead of the character read, so the unsigned counter can stop at 0 without
  // wrapping.
  for (std::size_t i = name.size(); i > 0; --i) {
    const char c = name[i - 1];
    if (c == '/')
      break;
    if (c == '.')
      return name.substr(i - 1);
  }
  return {};
}

std::string_view last_element(std::string_view path) {
  if (path.empty())
    return ".";
  // One character is always kept, so "//" shrinks to "/" and not to nothing.
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  if (path == "/")
    return path;
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace kalvor
