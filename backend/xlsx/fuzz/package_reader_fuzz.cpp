// libFuzzer target: any bytes given to the package reader, and to the protocol writer when the
// reader accepts them, end in a result or an XlsxError; never a crash, a leak or a hang.
//
// An input starting with "P" is taken as a whole package. Mutated packages mostly fail their
// checksums, so any other input is taken as the content of a worksheet and packed into an
// otherwise valid workbook, which lets the fuzzer reach the cell and formula handling.

#include "xlsx.hpp"

#include "test_packages.hpp"

#include <cstddef>
#include <cstdint>

namespace {

const std::map<std::string, std::string> &workbook_parts() {
  static const std::map<std::string, std::string> parts = {
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
      {"xl/sharedStrings.xml",
       R"(<sst><si><t>a_x000D_</t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si></sst>)"},
      {"xl/styles.xml",
       R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/><numFmt numFmtId="165" formatCode="[h]:mm:ss"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
  };
  return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::string package = !input.empty() && input.front() == 'P'
                                  ? std::string(input)
                                  : kalvor::xlsx::testing::make_workbook(input, workbook_parts());
  try {
    kalvor::xlsx::read_template(package);
    static const boost::json::object updates{
        {"A1", "текст "}, {"B2", 1.5}, {"C3", nullptr}, {"D1", true}, {"A100", "_x0041_"}};
    kalvor::xlsx::make_protocol(package, updates, "A1:C3");
  } catch (const kalvor::xlsx::XlsxError &) {
  }
  return 0;
}
