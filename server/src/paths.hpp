#pragma once

#include <string>
#include <string_view>

namespace kalvor {

// The shortest slash-separated path equal to the given one: doubled slashes collapsed, "."
// elements dropped, ".." elements taking away the element before them (at the root they vanish),
// no trailing slash except for the root itself. An empty path becomes ".".
std::string clean_path(std::string_view path);

// The canonical form a request path is routed by: rooted, cleaned, and keeping a trailing slash.
std::string canonical_request_path(std::string_view path);

// Whether a name can be looked up in a file tree: slash-separated elements, none of them empty,
// "." or ".." (the name "." alone stands for the root).
bool is_valid_tree_name(std::string_view name);

// The file name extension: from the last dot of the last element, or empty.
std::string_view extension_of(std::string_view name);

// The last element of a path, trailing slashes ignored ("/" for a root, "." for an empty path).
std::string_view last_element(std::string_view path);

} // namespace kalvor
