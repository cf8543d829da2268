/*
 * Feeds workbooks to read_template and checks the cell map, the merged areas or the kind of error
 * that comes back. Fixture files are compared with JSON expectations stored beside them. Smaller
 * cases put a fragment of sheet XML into a workbook built in memory by read_sheet, whose styles
 * part gives the `s` numbers used in the cases their meaning. Refusals come from a table of
 * damaged or oversized inputs, each with the kind of error it must raise.
 */
#include "xlsx.hpp"

#include "test_packages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace kalvor::xlsx {
namespace {

using testing::fixture_path;
using testing::make_workbook;
using testing::make_zip;
using testing::read_file;

// Numbers compare as doubles: the file's 21 and the expectation's 21.0 are the same value. Boost
// 1.81 parses JSON numbers to within a unit in the last place, hence the tolerance.
bool same_value(const boost::json::value &a, const boost::json::value &b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.to_number<double>(), y = b.to_number<double>();
    // The tolerance grows with the expected value: for 21 it is about 2e-14. An expected 0 leaves
    // no tolerance, so the actual value must be exactly 0.
    return std::fabs(x - y) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(y);
  }
  return a == b;
}

// Compares the keys in order and then the values, so a cell that is missing, unexpected or out of
// place fails even when all the shared values agree.
void expect_cells(const boost::json::object &actual, const boost::json::object &expected) {
  std::vector<std::string> actual_order, expected_order;
  for (const auto &entry : actual)
    actual_order.emplace_back(entry.key());
  for (const auto &entry : expected)
    expected_order.emplace_back(entry.key());
  // Boost.JSON objects iterate in insertion order, so expectations must list their cells in the
  // order in which the sheet stores them.
  EXPECT_EQ(actual_order, expected_order);
  for (const auto &entry : expected) {
    const auto *found = actual.if_contains(entry.key());
    // A missing key has already failed the comparison of the keys; skipping it here avoids
    // dereferencing null and lets the other cells be checked.
    if (found == nullptr)
      continue;
    EXPECT_TRUE(same_value(*found, entry.value()))
        << entry.key() << ": " << boost::json::serialize(*found)
        << " != " << boost::json::serialize(entry.value());
  }
}

// Turns each area into text such as `A1:H1`. As a set, the areas compare equal in whatever order
// the file and the expectation list them.
std::set<std::string> merged_set(const boost::json::array &merged) {
  std::set<std::string> areas;
  for (const auto &area : merged)
    areas.insert(std::string(area.at("from").as_string()) + ":" +
                 std::string(area.at("to").as_string()));
  return areas;
}

class FixtureTest : public ::testing::TestWithParam<std::string> {};

// The parameter is a base name: `minimal_xw` reads `minimal_xw.xlsx` and compares it with
// `minimal_xw.expected.json`. A new fixture needs both files and an entry in the list below.
TEST_P(FixtureTest, ReadsTheExpectedCellsAndMergedAreas) {
  const TemplateCells cells = read_template(read_file(fixture_path(GetParam() + ".xlsx")));
  const boost::json::value expected =
      boost::json::parse(read_file(fixture_path(GetParam() + ".expected.json")));
  expect_cells(cells.cells, expected.at("cells").as_object());
  EXPECT_EQ(merged_set(cells.merged), merged_set(expected.at("merged").as_array()));
}

INSTANTIATE_TEST_SUITE_P(Templates, FixtureTest,
                         ::testing::Values("manometr_lo", "termometr_opx", "vesy_xw",
                                           "sekundomer_xw", "minimal_xw"));

// A styles part whose cell styles 1.. use these number formats (ids below 164 are built in).
std::string styles_with(const std::vector<std::pair<int, std::string>> &formats) {
  // Style 0 is put in first with format 0, so that cells without `s` stay plain numbers and the
  // first pair passed in becomes `s="1"`.
  std::string custom, styles = R"(<xf numFmtId="0"/>)";
  for (const auto &[id, code] : formats) {
    // An empty code marks a built-in format, which is referred to by id alone. Other codes go into
    // the attribute unescaped, so callers must write a quotation mark as `&quot;`.
    if (!code.empty())
      custom += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>";
    styles += "<xf numFmtId=\"" + std::to_string(id) + "\"/>";
  }
  return R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts>)" +
         custom + "</numFmts><cellXfs>" + styles + "</cellXfs></styleSheet>";
}

// The targets are written in two ways on purpose of coverage: the sheet's is absolute, while those
// of the styles and shared strings are relative to `xl/`. They must match the part names that
// read_sheet passes to make_workbook, and rId1 must match the sheet's id in its workbook.
std::string with_styles_relationship() {
  return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings/shared.xml"/></Relationships>)";
}

// Reads a workbook made around the given XML. `sheet_data` may hold more than the sheetData
// element, such as a mergeCells element after it, and `workbook_pr` is placed before the list of
// sheets.
TemplateCells read_sheet(std::string_view sheet_data, std::string_view shared_strings = "<sst/>",
                         std::string_view workbook_pr = "") {
  // The relationships namespace is bound to `rel` and not to the usual `r`, so a reader that
  // looked for the literal name `r:id` would not find the sheet.
  const std::string workbook =
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
      std::string(workbook_pr) +
      R"(<sheets><sheet name="Протокол" sheetId="1" rel:id="rId1"/></sheets></workbook>)";
  // Cells refer to these by place, counting from 1, and not by format id: `s="1"` is the date
  // format, `s="4"` is built-in format 20 and `s="9"` is `mmmm`. Add new formats at the end, since
  // one put in the middle would change the meaning of the numbers in the existing cases.
  const std::string styles = styles_with({{164, "dd\\.mm\\.yyyy"},
                                          {165, "0.0&quot; mm&quot;"},
                                          {166, "[Red]0.00"},
                                          {20, ""},
                                          {21, ""},
                                          {167, "[$-409]h:mm:ss AM/PM"},
                                          {168, "[h]:mm"},
                                          {22, ""},
                                          {169, "mmmm"}});
  return read_template(
      make_workbook(sheet_data, {{"xl/_rels/workbook.xml.rels", with_styles_relationship()},
                                 {"xl/workbook.xml", workbook},
                                 {"xl/styles.xml", styles},
                                 {"xl/strings/shared.xml", std::string(shared_strings)}}));
}

// One sheet fragment and the cells it must give. `what` serves as the failure label through
// operator<< and also becomes part of the test's name.
struct CellCase {
  const char *what;
  const char *sheet_data;
  const char *expected; // JSON object
  friend std::ostream &operator<<(std::ostream &out, const CellCase &c) { return out << c.what; }
};

class CellValueTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellValueTest, GivesWhatTheCellShows) {
  // The default empty string table is enough here, because no case in the list uses a cell of type
  // `s`.
  const TemplateCells cells = read_sheet(GetParam().sheet_data);
  expect_cells(cells.cells, boost::json::parse(GetParam().expected).as_object());
}

// Serial 45366 is 15.03.2024, and 60 gives 29.02.1900, a day that Excel counts although it never
// existed. Times are fractions of a day: 0.75 is 18:00:00, 1.5 under `[h]:mm` runs on to 36:00,
// and 0.99999999 rounds up to midnight and shows 00:00. In the escape cases `_x005F_` stands for
// an underscore, so `_x005F_x0041_` becomes the literal `_x0041_` and not A. An escape split
// between two runs stays as written, because each run is decoded alone.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellValueTest,
    ::testing::Values(
        CellCase{
            "numbers",
            R"(<sheetData><row r="2"><c r="B2"><v>21</v></c><c r="C2" t="n"><v>-1.5E-3</v></c></row></sheetData>)",
            R"({"B2":21,"C2":-0.0015})"},
        CellCase{
            "logical values and errors",
            R"(<sheetData><row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c><c r="C1" t="e"><f>1/0</f><v>#DIV/0!</v></c></row></sheetData>)",
            R"({"A1":true,"B1":false,"C1":"#DIV/0!"})"},
        CellCase{
            "formulas give their cached value or nothing",
            R"(<sheetData><row r="1"><c r="A1"><f>1+1</f><v>2</v></c><c r="B1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="C1"><f>A1*2</f></c><c r="D1" t="str"><f>""</f><v></v></c></row></sheetData>)",
            R"({"A1":2,"B1":"ab"})"},
        CellCase{
            "inline texts keep spaces and decode escapes",
            R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve"> a </t></is></c><c r="B1" t="inlineStr"><is><t>x_x000D_y _x005F_x0041_</t></is></c><c r="C1" t="inlineStr"><is><t></t></is></c><c r="D1" t="inlineStr"><is><t> </t></is></c></row></sheetData>)",
            R"({"A1":" a ","B1":"x\ry _x0041_","D1":" "})"},
        CellCase{
            "escapes are decoded within each run",
            R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><r><t>_x00</t></r><r><t>41_</t></r></is></c><c r="B1" t="inlineStr"><is><r><t>a_x005F</t></r><r><t>_x0042_</t></r></is></c></row></sheetData>)",
            R"({"A1":"_x0041_","B1":"a_x005FB"})"},
        CellCase{
            "rows and cells without positions follow the previous ones",
            R"(<sheetData><row r="3"><c r="B3"><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row></sheetData>)",
            R"({"B3":1,"C3":2,"A4":3})"},
        CellCase{
            "date formats give the date, other formats the number",
            R"(<sheetData><row r="1"><c r="A1" s="1"><v>45366</v></c><c r="B1" s="2"><v>45366</v></c><c r="C1" s="3"><v>45366</v></c><c r="D1" s="8"><v>45366.75</v></c><c r="E1" s="1"><v>60</v></c><c r="F1" s="1"><v>59</v></c><c r="G1" s="9"><v>45366</v></c><c r="H1" s="1"><v>-1</v></c></row></sheetData>)",
            R"({"A1":"15.03.2024","B1":45366,"C1":45366,"D1":"15.03.2024","E1":"29.02.1900","F1":"28.02.1900","G1":"15.03.2024","H1":-1})"},
        CellCase{
            "time formats give hours and minutes, seconds when shown",
            R"(<sheetData><row r="1"><c r="A1" s="4"><v>0.5208333333</v></c><c r="B1" s="5"><v>0.52084490740</v></c><c r="C1" s="6"><v>0.75</v></c><c r="D1" s="7"><v>1.5</v></c><c r="E1" s="4"><v>0.99999999</v></c></row></sheetData>)",
            R"({"A1":"12:30","B1":"12:30:01","C1":"18:00:00","D1":"36:00","E1":"00:00"})"},
        CellCase{
            "date cells",
            R"(<sheetData><row r="1"><c r="A1" t="d"><v>2024-03-15T10:20:00Z</v></c><c r="B1" t="d"><v>2024-03-15</v></c><c r="C1" t="d" s="5"><v>10:20:30</v></c></row></sheetData>)",
            R"({"A1":"15.03.2024","B1":"15.03.2024","C1":"10:20:30"})"},
        CellCase{
            "a prefixed namespace reads the same",
            R"(<x:sheetData xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:row r="1"><x:c r="A1"><x:v>7</x:v></x:c></x:row></x:sheetData>)",
            R"({"A1":7})"}),
    [](const auto &info) {
      // GoogleTest allows only letters, digits and underscores in these names, so `date cells`
      // becomes `date_cells`. Two descriptions that differ only in punctuation would clash. The
      // cast is needed because passing a negative char to isalnum is undefined.
      std::string name;
      for (const char *c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(TemplateReader, SharedStringsAndThe1904DateSystem) {
  // String 0 joins its two runs, and the line break inside the literal is part of the text, so the
  // second line must not be indented. String 1 has a phonetic reading in `rPh` that must stay out
  // of the result. String 2 is empty.
  const std::string strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><r><t xml:space="preserve">Класс </t></r><r><rPr><b/></rPr><t>2;
цена</t></r></si><si><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh></si><si><t/></si></sst>)";
  // D1 refers to the empty string and is therefore absent from the expectation. C1 holds serial 0,
  // which in the 1904 system is 01.01.1904.
  const TemplateCells cells = read_sheet(
      R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" s="1"><v>0</v></c><c r="D1" t="s"><v>2</v></c></row></sheetData>)",
      strings, R"(<workbookPr date1904="1"/>)");
  expect_cells(
      cells.cells,
      boost::json::parse(R"({"A1":"Класс 2;\nцена","B1":"漢字","C1":"01.01.1904"})").as_object());
}

TEST(TemplateReader, ListsMergedAreasByTheirCorners) {
  const TemplateCells cells = read_sheet(
      R"(<sheetData/><mergeCells count="2"><mergeCell ref="A1:H1"/><mergeCell ref="C26:H27"/></mergeCells>)");
  // Comparing the serialized text also fixes the order of the areas and of the two keys, which
  // merged_set ignores.
  EXPECT_EQ(boost::json::serialize(cells.merged),
            R"([{"from":"A1","to":"H1"},{"from":"C26","to":"H27"}])");
}

// An input that must be refused, with the kind of error expected. The bytes are a std::string
// because some inputs contain null characters, which would cut a C string short.
struct BadFile {
  const char *what;
  std::string bytes;
  XlsxErrorKind kind;
};

std::string zeros(std::size_t size) { return std::string(size, '\0'); }

std::vector<BadFile> bad_files() {
  constexpr auto broken = XlsxErrorKind::broken_input;
  constexpr auto too_large = XlsxErrorKind::too_large;
  constexpr auto unsupported = XlsxErrorKind::unsupported_format;
  // A readable workbook that is cut in half below. A zip keeps its directory at the end, so the
  // first half no longer opens as an archive.
  const std::string valid = make_workbook("<sheetData/>");
  std::map<std::string, std::string> many_entries;
  // The entries are empty, so it is their number alone that gets the file refused, and not their
  // size.
  for (int i = 0; i < 10001; ++i)
    many_entries["part" + std::to_string(i)] = "";
  std::string huge_sheet = "<sheetData>";
  // One cell per row, with no positions written. The 1,000,001 rows still fit into Excel's
  // 1,048,576, so the refusal comes from the number of cells and not from a row past the grid.
  for (int i = 0; i < 1'000'001; ++i)
    huge_sheet += "<row><c/></row>";
  huge_sheet += "</sheetData>";
  // Input that does not open as a zip is unsupported, a package whose parts are wrong is broken,
  // and one over a limit is too large. The compressed case has an empty sheet and its 8 MiB of
  // zeros lie in a media part, so the limit must hold for parts that supply no cells.
  return {
      {"empty input", "", unsupported},
      {"not a zip", "%PDF-1.4 not a workbook", unsupported},
      {"an old .xls file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + zeros(504),
       unsupported},
      {"a truncated zip", valid.substr(0, valid.size() / 2), unsupported},
      {"a zip without a workbook", make_zip({{"readme.txt", "hello"}}), broken},
      {"a workbook that is not XML", make_workbook("", {{"xl/workbook.xml", "<workbook><sheets>"}}),
       broken},
      {"a workbook without sheets", make_workbook("", {{"xl/workbook.xml", "<workbook/>"}}),
       broken},
      {"a relationship leaving the package",
       make_workbook(
           "",
           {{"_rels/.rels",
             R"(<Relationships><Relationship Id="r" Type="x/officeDocument" Target="../../etc/passwd"/></Relationships>)"}}),
       broken},
      {"a DOCTYPE",
       make_workbook(
           "",
           {{"xl/worksheets/sheet1.xml",
             R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaa">]><worksheet><sheetData/></worksheet>)"}}),
       broken},
      {"a malformed cell address",
       make_workbook(R"(<sheetData><row r="1"><c r="1A"><v>1</v></c></row></sheetData>)"), broken},
      {"a cell past column XFD",
       make_workbook(R"(<sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData>)"),
       broken},
      {"a row number past the grid", make_workbook(R"(<sheetData><row r="1048577"/></sheetData>)"),
       broken},
      {"a number that is not one",
       make_workbook(R"(<sheetData><row r="1"><c r="A1"><v>12abc</v></c></row></sheetData>)"),
       broken},
      {"a missing shared string",
       make_workbook(R"(<sheetData><row r="1"><c r="A1" t="s"><v>5</v></c></row></sheetData>)"),
       broken},
      {"an unknown cell type",
       make_workbook(R"(<sheetData><row r="1"><c r="A1" t="zz"><v>1</v></c></row></sheetData>)"),
       broken},
      {"a malformed merged area",
       make_workbook(R"(<sheetData/><mergeCells><mergeCell ref="A1:"/></mergeCells>)"), broken},
      {"a highly compressed part (zip bomb)",
       make_workbook("<sheetData/>", {{"xl/media/bomb.bin", zeros(8u << 20)}}), too_large},
      {"too many entries", make_zip(many_entries), too_large},
      {"too many cells", make_workbook(huge_sheet), too_large},
  };
}

TEST(TemplateReader, RefusesBrokenAndHostileFilesWithAKindAndAMessage) {
  for (const BadFile &file : bad_files()) {
    try {
      read_template(file.bytes);
      // Reached only when nothing was thrown. It records a failure without stopping, so the
      // remaining files are still tried.
      ADD_FAILURE() << file.what << ": accepted";
    } catch (const XlsxError &error) {
      // The label is needed because all files share one test. An exception of another type is not
      // caught here and fails the test at that file.
      EXPECT_EQ(error.kind, file.kind) << file.what << ": " << error.what();
      EXPECT_FALSE(std::string(error.what()).empty()) << file.what;
    }
  }
}

} // namespace
} // namespace kalvor::xlsx
