#pragma once
// The texts of string cells: the shared-string table and the rich-text items it and inline
// strings are made of.

#include "zip_archive.hpp"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kalvor::xlsx {

// The whole text of an `si` or `is` item: its plain text or all its runs joined, without the
// phonetic guides, escapes decoded.
std::string item_text(pugi::xml_node item);

// Every item of the shared-string part, in index order; empty when there is no such part.
std::vector<std::string> read_shared_strings(const ZipArchive &archive,
                                             const std::optional<std::string> &part);

} // namespace kalvor::xlsx
