// read_template: the first worksheet of an uploaded template as the browser's cell map.

#include "xlsx.hpp"

#include "cell_formats.hpp"
#include "cell_texts.hpp"
#include "excel_text.hpp"
#include "limits.hpp"
#include "package_layout.hpp"
#include "serial_dates.hpp"
#include "sheet_positions.hpp"
#include "xml_part.hpp"
#include "zip_archive.hpp"

#include <charconv>
#include <cmath>
#include <optional>

namespace kalvor::xlsx {
namespace {

// Lookups that stay the same for the whole sheet. The references point at locals of read_template,
// so a context must not be kept beyond that call.
struct SheetContext {
  const std::vector<std::string> &shared_strings;
  const CellFormats &formats;
  DateSystem date_system;
};

[[noreturn]] void throw_too_many_cells() {
  throw XlsxError(XlsxErrorKind::too_large, "Лист Excel слишком большой: больше " +
                                                std::to_string(limits::kMaxSheetCells) + " ячеек");
}

// Start tags of cells (<c ...>, also with a namespace prefix), counted in the text: the parsed
// document of a sheet takes many times its text, so a sheet of too many cells is refused first.
std::size_t cell_tag_count(std::string_view xml) {
  std::size_t count = 0;
  for (auto open = xml.find('<'); open != std::string_view::npos; open = xml.find('<', open + 1)) {
    // The slash ends a name too, so `</c>` gives an empty name and is not counted, while `<c/>`
    // gives `c`. For `<x:c r="A1">` the name is `x:c`, and dropping the prefix leaves `c`. A tag
    // cut off by the end of the text gets an empty name.
    const auto end = xml.find_first_of(" \t\r\n/>", open + 1);
    std::string_view name =
        xml.substr(open + 1, end == std::string_view::npos ? 0 : end - open - 1);
    if (const auto colon = name.find(':'); colon != std::string_view::npos)
      name.remove_prefix(colon + 1);
    count += name == "c";
  }
  return count;
}

[[noreturn]] void throw_bad_cell(const std::string &address, std::string_view what) {
  throw XlsxError(XlsxErrorKind::broken_input,
                  "Файл Excel повреждён: ячейка " + address + " содержит " + std::string(what));
}

double parse_number(std::string_view text, const std::string &address) {
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be used up, so `12abc` fails although 12 was parsed. The finiteness check
  // is needed because from_chars also accepts `inf` and `nan`, which JSON cannot express.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
    throw_bad_cell(address, "некорректное число «" + std::string(text) + "»");
  return number;
}

// Whole numbers go out as JSON integers, so that 21 reaches the browser as 21 and not 2.1E1.
boost::json::value json_number(double number) {
  constexpr double kExactIntegers = 9007199254740992.0; // 2^53
  // Below 2^53 in size a double holds whole numbers exactly, and the cast to int64 cannot
  // overflow. A larger whole number such as 1e300 stays a double, since casting it would be
  // undefined.
  if (std::trunc(number) == number && std::fabs(number) < kExactIntegers)
    return static_cast<std::int64_t>(number);
  return number;
}

boost::json::value number_content(std::string_view text, pugi::xml_node cell,
                                  const SheetContext &context, const std::string &address) {
  const double number = parse_number(text, address);
  // A cell without an `s` attribute uses style 0.
  const ShownAs shown = context.formats.shown_as(cell.attribute("s").as_uint(0));
  // When format_serial gives no text, the plain number goes out instead of an error: -1 under a
  // date format reaches the browser as -1.
  if (shown.kind != ShownAs::number)
    if (auto formatted = format_serial(number, shown, context.date_system))
      return boost::json::string(*formatted);
  return json_number(number);
}

boost::json::value boolean_content(std::string_view text, const std::string &address) {
  if (text == "1" || text == "true")
    return true;
  if (text == "0" || text == "false")
    return false;
  throw_bad_cell(address, "некорректное логическое значение «" + std::string(text) + "»");
}

boost::json::value shared_string_content(std::string_view text, const SheetContext &context,
                                         const std::string &address) {
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The index is checked against the table before it is used: with three shared strings, 0 to 2
  // are valid and 3 is refused. A minus sign fails to parse, because the index is unsigned.
  if (error != std::errc() || end != text.data() + text.size() ||
      index >= context.shared_strings.size())
    throw_bad_cell(address, "ссылку на несуществующую строку");
  return boost::json::string(context.shared_strings[index]);
}

boost::json::value date_content(std::string_view text, pugi::xml_node cell,
                                const SheetContext &context, const std::string &address) {
  // The value is already a date or time in text, so the style only decides whether seconds are
  // shown. Unlike a serial number, a text that cannot be formatted has no plain form to fall back
  // on and is refused.
  const ShownAs shown = context.formats.shown_as(cell.attribute("s").as_uint(0));
  const auto formatted = format_iso_date(text, shown.seconds);
  if (!formatted)
    throw_bad_cell(address, "некорректную дату «" + std::string(text) + "»");
  return boost::json::string(*formatted);
}

// What a cell stores, or nothing for an empty cell and a formula whose result was never stored.
std::optional<boost::json::value> stored_content(pugi::xml_node cell, const SheetContext &context,
                                                 const std::string &address) {
  const std::string_view type = cell.attribute("t").value();
  // Inline text sits in `is` and not in `v`, so this case must come before the check for an empty
  // `v`, which would report the cell as empty.
  if (type == "inlineStr")
    return boost::json::string(item_text(child_named(cell, "is")));
  const std::string_view text = child_named(cell, "v").text().get();
  // This comes before the type is looked at, so a cell without a value is empty whatever its `t`
  // says, and the parsers below never get an empty text.
  if (text.empty())
    return std::nullopt;
  if (type.empty() || type == "n")
    return number_content(text, cell, context, address);
  if (type == "s")
    return shared_string_content(text, context, address);
  if (type == "b")
    return boolean_content(text, address);
  if (type == "d")
    return date_content(text, cell, context, address);
  if (type == "str")
    return boost::json::string(decode_excel_escapes(text));
  // An error such as `#DIV/0!` is passed on as its own text, without decoding escapes.
  if (type == "e")
    return boost::json::string(text);
  throw_bad_cell(address, "неизвестный тип значения «" + std::string(type) + "»");
}

// The content a cell shows; cells holding the empty text count as empty.
std::optional<boost::json::value> cell_content(pugi::xml_node cell, const SheetContext &context,
                                               const std::string &address) {
  auto content = stored_content(cell, context, address);
  if (content && content->is_string() && content->get_string().empty())
    return std::nullopt;
  return content;
}

void read_cells(pugi::xml_node sheet_data, const SheetContext &context,
                boost::json::object &cells) {
  std::size_t count = 0;
  // The last row number carries over to the next row: after `r="3"`, a row without a position is
  // 4.
  int row_number = 0;
  for (pugi::xml_node row : sheet_data.children()) {
    if (local_name(row) != "row")
      continue;
    row_number = row_position(row, row_number);
    // The column starts again in each row, so a first cell without an address lands in column A.
    int column = 0;
    for (pugi::xml_node cell : row.children()) {
      if (local_name(cell) != "c")
        continue;
      // Cells are counted across all rows and before their content is read, so empty ones use up
      // the limit too.
      if (++count > limits::kMaxSheetCells)
        throw_too_many_cells();
      const CellRef position = cell_position(cell, row_number, column);
      // Taken from the resolved position, so that a cell without an address after B3 becomes C3.
      column = position.column;
      const std::string address = format_cell(position);
      // If an address occurs twice, the later cell wins: its value replaces the earlier one, and
      // if it is empty the earlier one is removed.
      if (auto content = cell_content(cell, context, address))
        cells.insert_or_assign(address, *std::move(content));
      else
        cells.erase(address);
    }
  }
}

boost::json::array read_merged(pugi::xml_node worksheet) {
  boost::json::array merged;
  for (pugi::xml_node area : child_named(worksheet, "mergeCells").children()) {
    if (local_name(area) != "mergeCell")
      continue;
    // The corners are split here: `A1:H1` gives from A1 and to H1. One malformed area fails the
    // whole file instead of being skipped.
    const auto range = parse_range(area.attribute("ref").value(), {.any_case = true});
    if (!range)
      throw XlsxError(XlsxErrorKind::broken_input,
                      "Файл Excel повреждён: некорректная объединённая область «" +
                          std::string(area.attribute("ref").value()) + "»");
    merged.push_back(
        boost::json::object{{"from", format_cell(range->first)}, {"to", format_cell(range->last)}});
  }
  return merged;
}

// The sheet's text is let go once its document is built.
void parse_sheet(pugi::xml_document &sheet, const ZipArchive &archive, const std::string &part) {
  const std::string text = archive.read(part);
  if (cell_tag_count(text) > limits::kMaxSheetCells)
    throw_too_many_cells();
  parse_part(sheet, text, part);
}

} // namespace

TemplateCells read_template(std::string_view xlsx_bytes) {
  // Tested before the archive is opened, so that the user is told to save the file as .xlsx and
  // does not just get a general refusal.
  if (is_legacy_xls(xlsx_bytes))
    throw XlsxError(XlsxErrorKind::unsupported_format,
                    "Формат .xls не поддерживается: сохраните файл как .xlsx");
  const ZipArchive archive(xlsx_bytes);
  const PackageLayout layout = read_layout(archive);
  const auto shared_strings = read_shared_strings(archive, layout.related_part("sharedStrings"));
  const CellFormats formats(archive, layout.related_part("styles"));

  // Must outlive `worksheet` and the reading below, which only hold handles into it.
  pugi::xml_document sheet;
  parse_sheet(sheet, archive, layout.first_sheet.part);
  const pugi::xml_node worksheet = sheet.document_element();

  TemplateCells result;
  read_cells(child_named(worksheet, "sheetData"), {shared_strings, formats, layout.date_system},
             result.cells);
  result.merged = read_merged(worksheet);
  return result;
}

} // namespace kalvor::xlsx
