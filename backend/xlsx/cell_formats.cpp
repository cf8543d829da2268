/*
 * Turns the styles part into a table from style index to the way a number is shown, built once in
 * the constructor and then only read.
 */
#include "cell_formats.hpp"

#include "xml_part.hpp"

#include <map>

namespace kalvor::xlsx {

CellFormats::CellFormats(const ZipArchive &archive, const std::optional<std::string> &styles_part) {
  if (!styles_part)
    return;
  const auto text = archive.read_if_present(*styles_part);
  if (!text)
    return;
  pugi::xml_document document;
  parse_part(document, *text, *styles_part);
  const pugi::xml_node root = document.document_element();

  // Must be filled before the styles are walked, since they refer to these codes by id.
  std::map<int, ShownAs> custom;
  for (pugi::xml_node format : child_named(root, "numFmts").children())
    if (local_name(format) == "numFmt")
      custom[format.attribute("numFmtId").as_int(-1)] =
          classify_format_code(format.attribute("formatCode").value());

  for (pugi::xml_node style : child_named(root, "cellXfs").children()) {
    if (local_name(style) != "xf")
      continue;
    const int id = style.attribute("numFmtId").as_int(0);
    ShownAs shown;
    // A code stored in the workbook wins over the built-in meaning of the same id.
    if (const auto found = custom.find(id); found != custom.end())
      shown = found->second;
    else
      builtin_format(id, shown);
    // Pushed even for an unknown id, which builtin_format resets to a plain number; skipping it
    // would shift the later indexes.
    by_style_.push_back(shown);
  }
}

ShownAs CellFormats::shown_as(std::size_t style_index) const {
  return style_index < by_style_.size() ? by_style_[style_index] : ShownAs{};
}

} // namespace kalvor::xlsx
