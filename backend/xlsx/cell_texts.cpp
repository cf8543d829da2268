#include "cell_texts.hpp"

#include "excel_text.hpp"
#include "xml_part.hpp"

namespace kalvor::xlsx {

std::string item_text(pugi::xml_node item) {
  std::string stored;
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = local_name(child);
    if (name == "t")
      stored += child.text().get();
    else if (name == "r")
      stored += child_named(child, "t").text().get();
  }
  return decode_excel_escapes(stored);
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
  for (pugi::xml_node item : document.document_element().children())
    if (local_name(item) == "si")
      strings.push_back(item_text(item));
  return strings;
}

} // namespace kalvor::xlsx
