/*
 * Extracts the text of string items, either one at a time or as the whole shared-string table.
 */
#include "cell_texts.hpp"

#include "excel_text.hpp"
#include "xml_part.hpp"

namespace kalvor::xlsx {

// Each run's text is decoded on its own: an escape never spans two runs.
std::string item_text(pugi::xml_node item) {
  std::string text;
  // Only direct "t" and "r" children count, so the text inside a phonetic "rPh" is left out.
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = local_name(child);
    if (name == "t")
      text += decode_excel_escapes(child.text().get());
    else if (name == "r")
      text += decode_excel_escapes(child_named(child, "t").text().get());
  }
  return text;
}

std::vector<std::string> read_shared_strings(const ZipArchive &archive,
                                             const std::optional<std::string> &part) {
  if (!part)
    return {};
  const auto text = archive.read_if_present(*part);
  if (!text)
    return {};
  pugi::xml_document document;
  parse_part(document, *text, *part);
  std::vector<std::string> strings;
  // Cells refer to these strings by position, so an item with no text still adds an empty string.
  for (pugi::xml_node item : document.document_element().children())
    if (local_name(item) == "si")
      strings.push_back(item_text(item));
  return strings;
}

} // namespace kalvor::xlsx
