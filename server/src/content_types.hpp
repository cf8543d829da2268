#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace kalvor {

// Content types by file name extension: a built-in table of the web's common types, completed or
// overridden by the host system's registered types. Built once at start-up, read-only afterwards.
class ContentTypes {
public:
  ContentTypes(); // the built-in table alone

  // The host's shared MIME database (lines "weight:type:*.ext"): adds extensions the table lacks;
  // the first entry of an extension wins, since the file is sorted by weight.
  void add_mime_globs(std::string_view globs2_text);
  // A mime.types file (lines "type ext ext..."): its entries override earlier ones.
  void add_mime_types_file(std::string_view text);
  // One type that the system registers for an extension such as ".css": overrides earlier entries.
  void add_registered_type(std::string_view extension, std::string_view type);

  // The type for an extension such as ".css" (exact case first, then any case); empty if unknown.
  std::string_view by_extension(std::string_view extension) const;

private:
  void set(std::string_view extension, std::string_view type);
  bool has_exact(std::string_view extension) const;

  std::unordered_map<std::string, std::string> exact_;
  std::unordered_map<std::string, std::string> lower_;
};

} // namespace kalvor
