// make_protocol: a copy of the template with the sent values written into its first sheet.

#include "xlsx.hpp"

#include "cell_address.hpp"
#include "package_layout.hpp"
#include "sheet_editor.hpp"
#include "workbook_editor.hpp"
#include "xml_part.hpp"
#include "zip_archive.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace kalvor::xlsx {
namespace {

using CellUpdates = std::vector<std::pair<CellRef, const boost::json::value *>>;

// Excel holds at most this many UTF-16 characters in a cell and reports a file with a longer
// text as damaged.
constexpr std::size_t kMaxCellText = 32767;

// Counts from UTF-8 lead bytes without decoding, so the text must be valid UTF-8. For "😀", bytes
// F0 9F 98 80, the first byte adds 1 + 1 and the continuation bytes add nothing: 2, the length of
// its surrogate pair.
std::size_t utf16_length(std::string_view text) {
  std::size_t length = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    length += (byte & 0xC0) != 0x80; // each character's first byte
    length += byte >= 0xF0 ? 1 : 0;  // characters outside the BMP take two
  }
  return length;
}

// The first bad entry refuses the whole request. Each update points at the caller's value instead
// of copying it, so `cells_to_update` must outlive the result and stay unchanged.
CellUpdates validated_updates(const boost::json::object &cells_to_update) {
  CellUpdates updates;
  for (const auto &[key, value] : cells_to_update) {
    const auto cell = parse_cell(key);
    if (!cell)
      throw XlsxError(XlsxErrorKind::broken_input, "Некорректный адрес ячейки «" +
                                                       std::string(key) +
                                                       "»: ожидается адрес вида A1");
    if (!value.is_number() && !value.is_string() && !value.is_bool() && !value.is_null())
      throw XlsxError(XlsxErrorKind::broken_input,
                      "Недопустимое значение ячейки " + std::string(key) +
                          ": ожидается число, текст, логическое значение или null");
    if (value.is_string() && utf16_length(value.get_string()) > kMaxCellText)
      throw XlsxError(XlsxErrorKind::broken_input, "Текст ячейки " + std::string(key) +
                                                       " длиннее " + std::to_string(kMaxCellText) +
                                                       " символов");
    updates.emplace_back(*cell, &value);
  }
  return updates;
}

// Null updates are included: emptying a cell inside an array formula's range releases that formula
// just as writing a number does.
std::vector<CellRef> written_cells(const CellUpdates &updates) {
  std::vector<CellRef> cells;
  for (const auto &[cell, value] : updates)
    cells.push_back(cell);
  return cells;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "A1:H40", "$A$1:$H$40", "Лист!A1:H40" or "'Мой лист'!$A$1:$H$40"; the sheet named does not
// matter, since the area always belongs to the protocol's first sheet.
std::optional<CellRange> validated_print_area(std::string_view print_area) {
  const std::string_view text = trimmed(print_area);
  // Blank text means that no area was sent, and the template's own print area then stays.
  if (text.empty())
    return std::nullopt;
  std::string_view range = text;
  // The last "!" divides sheet from range, because a quoted sheet name may hold one itself.
  if (const auto bang = text.rfind('!'); bang != std::string_view::npos) {
    const std::string_view sheet = text.substr(0, bang);
    const bool quoted_properly = sheet.size() >= 3 && sheet.front() == '\'' && sheet.back() == '\'';
    const bool plain =
        !sheet.empty() && sheet.find_first_of("' :[]*?/\\") == std::string_view::npos;
    // A prefix that is neither quoted nor plain is left in `range`, so the check below refuses it:
    // "Лист 1!A1:B2" has a space but no quotes and keeps its "!".
    if (quoted_properly || plain)
      range = text.substr(bang + 1);
  }
  const auto area = parse_range(range, {.allow_absolute = true, .any_case = true});
  if (!area || range.find('!') != std::string_view::npos)
    throw XlsxError(XlsxErrorKind::broken_input, "Некорректная область печати «" +
                                                     std::string(print_area) +
                                                     "»: ожидается диапазон вида A1:H40");
  return area;
}

// Gives the key under which a part's change is recorded: the name the archive reports for it, or
// the part name itself when the archive reports none.
std::string stored(const ZipArchive &archive, const std::string &part) {
  return archive.stored_name(part).value_or(part);
}

// Makes one protocol from one template. `build` edits `workbook_` in place and gathers its output
// in `changes_`; neither is reset, so a builder serves a single call.
class ProtocolBuilder {
public:
  ProtocolBuilder(std::string_view template_bytes)
      : bytes_(template_bytes), archive_(template_bytes), layout_(read_layout(archive_)) {
    parse_part_for_editing(workbook_, archive_.read(layout_.workbook_part), layout_.workbook_part);
  }

  std::string build(const CellUpdates &updates, const std::optional<CellRange> &print_area) {
    pugi::xml_document sheet;
    const std::string &sheet_part = layout_.first_sheet.part;
    parse_part_for_editing(sheet, archive_.read(sheet_part), sheet_part);
    SheetEditor editor(sheet.document_element());
    // With no values sent, no formula result can go out of date, so the other sheets are not even
    // read and the calculation chain stays.
    const auto other_sheets = updates.empty() ? SheetTexts() : other_sheets_with_formulas();
    // Asked before any write: replacing the sheet's last formula leaves the calculation chain
    // still listing that cell, so the chain has to go in that case too.
    const bool recalculate = !updates.empty() && (editor.has_formulas() || !other_sheets.empty());
    // Before the other formulas' results are dropped, so that the results of an array formula
    // taking a sent value stay, as values.
    editor.release_array_formulas_at(written_cells(updates));
    if (recalculate)
      drop_formula_results(sheet.document_element());
    for (const auto &[cell, value] : updates)
      editor.write(cell, *value);
    editor.update_dimension();
    if (recalculate) {
      drop_formula_results_of(other_sheets);
      drop_calculation_chain();
      request_full_calculation(workbook_.document_element());
    }
    if (print_area)
      set_print_area(workbook_.document_element(), layout_.first_sheet.index,
                     layout_.first_sheet.name, *print_area);
    changes_.replaced[stored(archive_, sheet_part)] = serialize_part(sheet);
    changes_.replaced[stored(archive_, layout_.workbook_part)] = serialize_part(workbook_);
    return rewrite_package(bytes_, changes_);
  }

private:
  using SheetTexts = std::vector<std::pair<std::string, std::string>>; // part, its XML

  // The worksheets besides the first whose formulas may depend on it.
  SheetTexts other_sheets_with_formulas() const {
    // Takes any formula as a possible dependant, without looking at what it refers to. The XML is
    // returned beside the part name, so it need not be read from the archive again.
    SheetTexts sheets;
    for (const auto &relationship : layout_.workbook_relationships) {
      if (relationship.type != "worksheet" || relationship.part == layout_.first_sheet.part)
        continue;
      auto text = archive_.read_if_present(relationship.part);
      if (text && text_has_formulas(*text))
        sheets.emplace_back(relationship.part, *std::move(text));
    }
    return sheets;
  }

  void drop_formula_results_of(const SheetTexts &sheets) {
    for (const auto &[part, text] : sheets) {
      pugi::xml_document sheet;
      parse_part_for_editing(sheet, text, part);
      drop_formula_results(sheet.document_element());
      changes_.replaced[stored(archive_, part)] = serialize_part(sheet);
    }
  }

  // The chain lists formula cells in calculation order; after the edit it may list cells that
  // no longer hold formulas, which Excel reports as a damaged file. Excel rebuilds it on load.
  void drop_calculation_chain() {
    const auto chain = layout_.related_part("calcChain");
    if (!chain)
      return;
    // The part, its relationship and its content type go together; either of the last two, left
    // behind, would name a part the package no longer has.
    changes_.removed.insert(stored(archive_, *chain));
    edit_part(layout_.workbook_rels_part,
              [](pugi::xml_node root) { remove_relationships_of_type(root, "calcChain"); });
    edit_part("[Content_Types].xml",
              [&](pugi::xml_node root) { remove_content_type_override(root, *chain); });
  }

  // Starts from the archive's copy, not from `changes_`, so a second edit of the same part would
  // replace the first instead of adding to it. A part the archive lacks is skipped.
  template <typename Edit> void edit_part(const std::string &part, Edit edit) {
    const auto text = archive_.read_if_present(part);
    if (!text)
      return;
    pugi::xml_document document;
    parse_part_for_editing(document, *text, part);
    edit(document.document_element());
    changes_.replaced[stored(archive_, part)] = serialize_part(document);
  }

  // Members are initialised in this order, and `layout_` is read from `archive_`, which must
  // therefore come first. The bytes are only viewed and are needed again at the end of `build`.
  std::string_view bytes_;
  ZipArchive archive_;
  PackageLayout layout_;
  pugi::xml_document workbook_;
  PackageChanges changes_;
};

} // namespace

std::string make_protocol(std::string_view xlsx_bytes, const boost::json::object &cells_to_update,
                          std::string_view print_area) {
  // Both inputs are checked before the template is opened, so a bad address is reported even when
  // the package is broken too.
  const CellUpdates updates = validated_updates(cells_to_update);
  const auto area = validated_print_area(print_area);
  return ProtocolBuilder(xlsx_bytes).build(updates, area);
}

} // namespace kalvor::xlsx
