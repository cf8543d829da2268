/*
 * Checks `make_protocol` from the outside, on small workbooks built in memory and on template
 * files from the fixtures. A test sends values or a print area, then looks at the result in one of
 * two ways: through `read_template`, which shows the values a reader gets, or by unzipping the
 * package and asking one part's XML by XPath. The second way covers what the values alone can't
 * show, such as styles, element order, stale formula results and the calculation chain. The
 * parameterised test at the end repeats the round trip on each listed template.
 */
#include "xlsx.hpp"

#include "test_packages.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace kalvor::xlsx {
namespace {

using testing::fixture_path;
using testing::make_workbook;
using testing::read_file;
using testing::unzip;

// Takes the cells as JSON text, the form in which nulls, booleans and escapes are easiest to
// write. Text that does not hold an object throws and so fails the test.
boost::json::object updates(std::string_view json) { return boost::json::parse(json).as_object(); }

// One part of a written package as a tree, for XPath questions.
struct WrittenPart {
  // A missing part throws instead of giving an empty document, because an empty one would satisfy
  // every EXPECT_FALSE made on it.
  WrittenPart(const std::string &package, const std::string &part) {
    const auto entries = unzip(package);
    const auto found = entries.find(part);
    if (found == entries.end())
      throw std::runtime_error("no part " + part);
    text = found->second;
    // pugixml drops whitespace-only text by default; `parse_ws_pcdata` keeps it, so the tree
    // matches the written bytes more closely.
    document.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
  }
  // Gives a null node when nothing matches. Its attributes and children are null as well, so
  // EXPECT_FALSE on them passes both for a missing attribute and for a missing cell.
  pugi::xml_node node(const char *xpath) const { return document.select_node(xpath).node(); }
  // Lists addresses as the XML has them, each followed by a space, so that a misplaced cell
  // changes the string. The path matches only elements without a namespace prefix.
  std::string cells_in_order() const {
    std::string order;
    for (const auto &found : document.select_nodes("//row/c"))
      order += std::string(found.node().attribute("r").value()) + " ";
    return order;
  }
  std::string text;
  pugi::xml_document document;
};

// Leaves gaps on purpose for the tests to fill: C2 lies between two cells, rows 1, 3 and 4 are
// missing, columns 5 to 6 carry style 4 and row 5 carries style 3. The recorded dimension B2:D3
// and the spans 2:4 are both too narrow for most of the cells the tests add.
const char *const kStyledSheet =
    R"(<dimension ref="B2:D3"/><cols><col min="5" max="6" width="9" style="4" customWidth="1"/></cols>)"
    R"(<sheetData><row r="2" spans="2:4"><c r="B2" s="1"><v>1</v></c><c r="D2" s="2" t="s"><v>0</v></c></row>)"
    R"(<row r="5" s="3" customFormat="1"><c r="A5"><v>5</v></c></row></sheetData>)";

// Supplies the shared string that D2 refers to by its index 0.
std::string styled_workbook() {
  return make_workbook(kStyledSheet, {{"xl/sharedStrings.xml", "<sst><si><t>old</t></si></sst>"}});
}

TEST(Protocol, WritesValuesOfEveryKindAndReadsThemBack) {
  const std::string protocol = make_protocol(
      styled_workbook(),
      updates(
          R"({"B2":"  текст с пробелами ","C2":12.5,"D2":true,"A3":"\u200b12","A5":null,"Z150":-7,"E1":"a\rb_x0041_"})"),
      "");
  // A5 held 5 and was sent null, so it is absent below. Objects compare without regard to key
  // order, and 1.25E1 parses to the same double as 12.5.
  const TemplateCells cells = read_template(protocol);
  EXPECT_EQ(
      cells.cells,
      boost::json::parse(
          R"({"E1":"a\rb_x0041_","B2":"  текст с пробелами ","C2":1.25E1,"D2":true,"A3":"\u200b12","Z150":-7})"));
}

TEST(Protocol, KeepsRowsAndCellsInOrderWithTheStylesExcelWouldGive) {
  // The addresses are sent out of order, so the order checked below comes from where the editor
  // inserts them and not from the request.
  const WrittenPart sheet(
      make_protocol(styled_workbook(),
                    updates(R"({"C2":1,"A2":2,"E2":3,"B5":4,"A4":5,"F7":6,"B1":7,"B2":"x"})"), ""),
      "xl/worksheets/sheet1.xml");
  EXPECT_EQ(sheet.cells_in_order(), "B1 A2 B2 C2 D2 E2 A4 A5 B5 F7 ");
  EXPECT_STREQ(sheet.node("//c[@r='B2']").attribute("s").value(), "1"); // kept
  // Row 2 has no format of its own, and column 3 lies outside the styled columns 5 to 6.
  EXPECT_FALSE(sheet.node("//c[@r='C2']").attribute("s"));              // no style around
  EXPECT_STREQ(sheet.node("//c[@r='E2']").attribute("s").value(), "4"); // its column's
  EXPECT_STREQ(sheet.node("//c[@r='B5']").attribute("s").value(), "3"); // its row's
  EXPECT_FALSE(sheet.node("//row[@r='2']").attribute("spans"));
  // B2:D3 grows to take in every written cell: B1 brings in row 1, A2 column A, and F7 both the
  // last row and the last column.
  EXPECT_STREQ(sheet.node("//dimension").attribute("ref").value(), "A1:F7");
  EXPECT_STREQ(sheet.node("//c[@r='B2']").attribute("t").value(), "inlineStr");
  EXPECT_FALSE(sheet.node("//c[@r='B2']/v"));
}

TEST(Protocol, PutsANewCellBeforeItsRowsExtensionsInAnIndentedSheet) {
  // A1 is the row's last cell, so no later cell marks the place for B1, and appending it would put
  // it after `extLst`. The line breaks also put text nodes between the elements, which the editor
  // has to pass over.
  const WrittenPart sheet(
      make_protocol(make_workbook("<sheetData>\n <row r=\"1\">\n  <c r=\"A1\"><v>1</v></c>\n  "
                                  "<extLst/>\n </row>\n</sheetData>"),
                    updates(R"({"B1":2})"), ""),
      "xl/worksheets/sheet1.xml");
  EXPECT_STREQ(sheet.node("//row/c[@r='B1']/following-sibling::*").name(), "extLst");
}

// XML readers may drop outer spaces that are not marked. A space between words needs no mark, as
// C1 shows.
TEST(Protocol, MarksTextsWithOuterSpacesAsPreserved) {
  const WrittenPart sheet(
      make_protocol(styled_workbook(), updates(R"({"A1":" a","B1":"b ","C1":"c d"})"), ""),
      "xl/worksheets/sheet1.xml");
  EXPECT_STREQ(sheet.node("//c[@r='A1']/is/t").attribute("xml:space").value(), "preserve");
  EXPECT_STREQ(sheet.node("//c[@r='B1']/is/t").attribute("xml:space").value(), "preserve");
  EXPECT_FALSE(sheet.node("//c[@r='C1']/is/t").attribute("xml:space"));
}

TEST(Protocol, NullEmptiesACellButKeepsItsStyle) {
  const WrittenPart sheet(make_protocol(styled_workbook(), updates(R"({"D2":null,"H9":null})"), ""),
                          "xl/worksheets/sheet1.xml");
  // D2 held a shared string, so its `t` must go along with its value, while `s` stays.
  const pugi::xml_node cell = sheet.node("//c[@r='D2']");
  EXPECT_STREQ(cell.attribute("s").value(), "2");
  EXPECT_FALSE(cell.attribute("t"));
  EXPECT_FALSE(cell.first_child());
  // Null for a cell that does not exist creates neither the cell nor its row.
  EXPECT_FALSE(sheet.node("//row[@r='9']"));
}

TEST(Protocol, WritesIntoSheetsWithImplicitPositionsAndNamespacePrefixes) {
  // The cell after B2 has no address and so is C2; the row after row 2 has no number and so is row
  // 3. Sending C2 must therefore replace the 2, not add another cell beside it.
  const std::string sheet =
      R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<x:sheetData><x:row r="2"><x:c r="B2"><x:v>1</x:v></x:c><x:c><x:v>2</x:v></x:c></x:row>)"
      R"(<x:row><x:c r="B3"><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
  const std::string protocol =
      make_protocol(make_workbook("", {{"xl/worksheets/sheet1.xml", sheet}}),
                    updates(R"({"A3":"a","D2":4,"C2":5,"A1":true})"), "");
  EXPECT_EQ(read_template(protocol).cells,
            boost::json::parse(R"({"A1":true,"B2":1,"C2":5,"D2":4,"A3":"a","B3":3})"));
  const std::string written = unzip(protocol).at("xl/worksheets/sheet1.xml");
  // New rows, cells and values take the sheet's own prefix; without it they would fall outside the
  // spreadsheet namespace.
  EXPECT_NE(written.find(R"(<x:row r="1"><x:c r="A1" t="b"><x:v>1</x:v></x:c></x:row>)"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find(R"(<x:c r="A3" t="inlineStr"><x:is><x:t>a</x:t></x:is></x:c>)"),
            std::string::npos)
      << written;
}

// B1 holds the text of the shared formula for B1:B3, while B2 and B3 only name its group 0. C3 has
// a text result, which is marked by `t="str"`, and depends on no cell.
const char *const kFormulaSheet =
    R"(<sheetData><row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2</f><v>2</v></c></row>)"
    R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/><v>4</v></c></row>)"
    R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f t="shared" si="0"/><v>6</v></c><c r="C3" t="str"><f>"x"</f><v>x</v></c></row></sheetData>)";

// The calculation chain appears in three places, as a part, a relationship and a content type
// override, so that a test can see whether all three are removed.
std::string formula_workbook() {
  const std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)";
  const std::string types =
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)";
  return make_workbook(kFormulaSheet,
                       {{"xl/calcChain.xml", R"(<calcChain><c r="B1" i="1"/></calcChain>)"},
                        {"xl/_rels/workbook.xml.rels", rels},
                        {"[Content_Types].xml", types}});
}

TEST(Protocol, PassesASharedFormulaOnWhenItsFirstCellIsOverwritten) {
  const WrittenPart sheet(make_protocol(formula_workbook(), updates(R"({"B1":10})"), ""),
                          "xl/worksheets/sheet1.xml");
  EXPECT_FALSE(sheet.node("//c[@r='B1']/f"));
  EXPECT_STREQ(sheet.node("//c[@r='B1']/v").text().get(), "10");
  // The text A1*2 belongs to B1; one row down it becomes A2*2, and two rows down A3*2.
  EXPECT_STREQ(sheet.node("//c[@r='B2']/f").text().get(), "A2*2");
  EXPECT_STREQ(sheet.node("//c[@r='B3']/f").text().get(), "A3*2");
  // B3 now has a formula of its own and must no longer claim to belong to a shared group.
  EXPECT_FALSE(sheet.node("//c[@r='B3']/f").attribute("t"));
}

TEST(Protocol, MakesFormulasRecalculateWhenValuesChange) {
  const std::string protocol = make_protocol(formula_workbook(), updates(R"({"A1":5})"), "");
  const auto entries = unzip(protocol);
  EXPECT_EQ(entries.count("xl/calcChain.xml"), 0u);
  EXPECT_EQ(entries.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(entries.at("[Content_Types].xml").find("calcChain"), std::string::npos);
  const WrittenPart workbook(protocol, "xl/workbook.xml");
  EXPECT_STREQ(workbook.node("//calcPr").attribute("fullCalcOnLoad").value(), "1");
  // Results from before the edit would be shown by readers that do not recalculate on load.
  const WrittenPart sheet(protocol, "xl/worksheets/sheet1.xml");
  EXPECT_FALSE(sheet.node("//c[@r='B2']/v"));
  // The type "str" described the dropped result, so it goes with it.
  EXPECT_FALSE(sheet.node("//c[@r='C3']").attribute("t"));
  // The group's first cell was not overwritten, so B2 still takes its formula from group 0.
  EXPECT_STREQ(sheet.node("//c[@r='B2']/f").attribute("si").value(), "0");
}

// Three array formulas over A1:A3: B1:B3 takes a value in its first cell, D1:D3 in another of
// its cells, F1:F2 none.
const char *const kArraySheet =
    R"(<sheetData><row r="1"><c r="A1"><v>1</v></c>)"
    R"(<c r="B1"><f t="array" ref="B1:B3">A1:A3*2</f><v>2</v></c>)"
    R"(<c r="D1" t="str" cm="1"><f t="array" ref="D1:D3">IF(A1:A3&gt;1,"да","нет")</f><v>нет</v></c>)"
    R"(<c r="F1"><f t="array" ref="F1:F2">A1:A2+1</f><v>2</v></c></row>)"
    R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2" t="n"><v>4</v></c><c r="D2" t="str"><v>да</v></c>)"
    R"(<c r="F2"><v>3</v></c></row>)"
    R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><v>6</v></c><c r="D3" t="str"><v>да</v></c>)"
    R"(</row></sheetData>)";

TEST(Protocol, AValueInAnArrayFormulasRangeLeavesItsOtherResultsAsValues) {
  const std::string protocol =
      make_protocol(make_workbook(kArraySheet), updates(R"({"B1":10,"D2":"сброс"})"), "");
  const WrittenPart sheet(protocol, "xl/worksheets/sheet1.xml");
  // B1 was overwritten itself, whereas D1 loses its formula because D2, in the same range, was
  // sent.
  for (const char *cell : {"B1", "D1"}) {
    EXPECT_FALSE(sheet.node((std::string("//c[@r='") + cell + "']/f").c_str())) << cell;
  }
  EXPECT_FALSE(sheet.node("//c[@r='D1']").attribute("cm"));
  // B2, B3, D1 and D3 keep their last results as plain values. F1 and F2 are absent, since their
  // results were dropped for recalculation.
  EXPECT_EQ(read_template(protocol).cells,
            boost::json::parse(R"({"A1":1,"B1":10,"D1":"нет","A2":2,"B2":4,"D2":"сброс",
                                   "A3":3,"B3":6,"D3":"да"})"));
  // An array formula that takes no value is computed again, in its whole range.
  EXPECT_TRUE(sheet.node("//c[@r='F1']/f"));
  EXPECT_FALSE(sheet.node("//c[@r='F1']/v"));
  EXPECT_FALSE(sheet.node("//c[@r='F2']/v"));
}

// Only the first sheet receives a value, yet the second one is checked too, because its formulas
// may depend on the first.
TEST(Protocol, DropsStaleResultsOnEverySheetWithFormulas) {
  const auto entries =
      unzip(make_protocol(read_file(fixture_path("vesy_xw.xlsx")), updates(R"({"D15":1.5})"), ""));
  for (const char *part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
    const std::string &sheet = entries.at(part);
    // The formulas themselves must survive; otherwise the next check would pass on a sheet that
    // had lost them.
    EXPECT_NE(sheet.find("</f>"), std::string::npos) << part;
    EXPECT_EQ(sheet.find("</f><v>"), std::string::npos) << part;
  }
}

TEST(Protocol, LeavesTheCalculationAloneWithoutFormulasOrChanges) {
  // Two separate reasons to leave the calculation alone: values sent to a workbook without
  // formulas, and no values sent to a workbook with them.
  for (const auto &[package, cells] :
       {std::pair{styled_workbook(), R"({"A1":1})"}, std::pair{formula_workbook(), "{}"}}) {
    const std::string protocol = make_protocol(package, updates(cells), "");
    EXPECT_EQ(WrittenPart(protocol, "xl/workbook.xml").text.find("fullCalcOnLoad"),
              std::string::npos);
  }
  const auto entries = unzip(make_protocol(formula_workbook(), {}, ""));
  EXPECT_EQ(entries.count("xl/calcChain.xml"), 1u);
}

// Gives an empty string when the workbook defines no print area.
std::string print_area_of(const std::string &protocol) {
  return WrittenPart(protocol, "xl/workbook.xml")
      .node("//definedName[@name='_xlnm.Print_Area']")
      .text()
      .get();
}

TEST(Protocol, SetsThePrintAreaInAnyAcceptedForm) {
  // All forms lead to one result: corners are put in order, letters may be small, "$" may be
  // partial, outer spaces go, and a sheet name such as L is replaced by the first sheet's.
  for (const char *area :
       {"A1:H40", "$A$1:$H$40", "h40:a1", "L!A1:H40", "'Мой лист'!$A$1:H$40", " A1:H40 "})
    EXPECT_EQ(print_area_of(make_protocol(styled_workbook(), {}, area)), "'Лист1'!$A$1:$H$40")
        << area;
}

TEST(Protocol, ReplacesAnEarlierPrintAreaAndKeepsItWhenNoneIsSent) {
  const std::string fixture = read_file(fixture_path("manometr_lo.xlsx"));
  // With nothing sent, the defined name keeps the template's own spelling, without quotes; an area
  // that `make_protocol` writes has them, as the next check shows.
  EXPECT_EQ(print_area_of(make_protocol(fixture, {}, "")), "Протокол!$A$1:$H$31");
  const std::string replaced = make_protocol(fixture, {}, "B2:C3");
  EXPECT_EQ(print_area_of(replaced), "'Протокол'!$B$2:$C$3");
  // The new area takes the earlier one's place. A second definition beside it would make the count
  // 2.
  EXPECT_EQ(WrittenPart(replaced, "xl/workbook.xml").document.select_nodes("//definedName").size(),
            1u);
}

TEST(Protocol, RefusesBadAddressesValuesAndPrintAreas) {
  const std::string package = styled_workbook();
  // Cell addresses follow stricter rules than print areas: small letters, "$" and a sheet name are
  // all refused here. XFE is one column past Excel's last, XFD, and arrays and objects are not
  // cell values.
  for (const char *cells : {R"({"a1":1})", R"({"A0":1})", R"({"L!A1":1})", R"({"":1})",
                            R"({"XFE1":1})", R"({"$A$1":1})", R"({"A1":[1]})", R"({"A1":{}})"}) {
    // EXPECT_THROW could not look at the error's kind, hence the explicit try with a failure after
    // the call.
    try {
      make_protocol(package, updates(cells), "");
      ADD_FAILURE() << cells << " accepted";
    } catch (const XlsxError &error) {
      EXPECT_EQ(error.kind, XlsxErrorKind::broken_input) << cells;
    }
  }
  // In turn: two ranges, a missing corner, an empty sheet name, an unquoted name with a space,
  // nothing after "!", no range at all, and a column past XFD.
  for (const char *area :
       {"A1:H40,A50:H60", "A1:", "!A1:H40", "Лист 1!A1:B2", "A1:H40!", "hello", "A1:XFE3"}) {
    try {
      make_protocol(package, {}, area);
      ADD_FAILURE() << area << " accepted";
    } catch (const XlsxError &error) {
      EXPECT_EQ(error.kind, XlsxErrorKind::broken_input) << area;
    }
  }
  EXPECT_THROW(make_protocol("not a package", {}, ""), XlsxError);
  // Excel's limit on a cell's text, counted in UTF-16 characters: "😀" counts twice.
  EXPECT_NO_THROW(make_protocol(package, {{"A1", std::string(32767, 'x')}}, ""));
  // 32766 + 2 = 32768, one over the limit, although the text has only 32767 characters.
  EXPECT_THROW(make_protocol(package, {{"A1", std::string(32766, 'x') + "😀"}}, ""), XlsxError);
}

// The parameter is a fixture's file name without its extension.
class FixtureProtocolTest : public ::testing::TestWithParam<std::string> {};

// Every template takes values of each kind, in cells that exist and in new rows, and keeps
// all its other cells.
TEST_P(FixtureProtocolTest, RoundTripsThroughProtocolGeneration) {
  const std::string original = read_file(fixture_path(GetParam() + ".xlsx"));
  const TemplateCells before = read_template(original);
  const boost::json::object sent = updates(
      R"({"A1":"Протокол № 1","C4":"\u200bтекст","B3":42.125,"D5":false,"A2":null,"F160":" край "})");
  // An area is sent as well, so values and print area are written in the same run.
  const TemplateCells after = read_template(make_protocol(original, sent, "A1:F30"));
  for (const auto &[address, value] : sent) {
    if (value.is_null())
      EXPECT_FALSE(after.cells.contains(address)) << address;
    else
      EXPECT_EQ(after.cells.at(address), value) << address;
  }
  for (const auto &[address, value] : before.cells) {
    if (sent.contains(address))
      continue;
    // A cell may be missing afterwards, because the results of formulas are dropped when values
    // are sent; one that is still there must hold its earlier value.
    if (const auto *kept = after.cells.if_contains(address)) {
      EXPECT_EQ(*kept, value) << address;
    }
  }
  // Comparing the serialized text also catches a change in the order of the merged ranges.
  EXPECT_EQ(boost::json::serialize(after.merged), boost::json::serialize(before.merged));
  // Without changes the protocol shows exactly what the template showed.
  EXPECT_EQ(read_template(make_protocol(original, {}, "")).cells, before.cells);
}

// Each name adds a run of the whole round trip on that template.
INSTANTIATE_TEST_SUITE_P(Templates, FixtureProtocolTest,
                         ::testing::Values("manometr_lo", "termometr_opx", "vesy_xw",
                                           "sekundomer_xw", "minimal_xw"));

} // namespace
} // namespace kalvor::xlsx
