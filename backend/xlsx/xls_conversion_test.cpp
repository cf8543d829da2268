#include "xlsx.hpp"

#include "test_packages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace kalvor::xlsx {
namespace {

using namespace std::chrono_literals;

const std::string kXls = KALVOR_XLSX_TESTDATA "/sekundomer.xls";
const char *const kXlsSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

TEST(XlsConversion, RecognisesTheOldFormatBySignature) {
  EXPECT_TRUE(is_legacy_xls(testing::read_file(kXls)));
  EXPECT_FALSE(is_legacy_xls(testing::read_file(testing::fixture_path("minimal_xw.xlsx"))));
  // The first two signature bytes alone must not be enough.
  EXPECT_FALSE(is_legacy_xls("\xD0\xCF"));
}

TEST(XlsConversion, ConvertsWithLibreOffice) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice is not installed";
  const TemplateCells cells =
      read_template(convert_xls_to_xlsx(testing::read_file(kXls), "soffice", 60s));
  EXPECT_EQ(cells.cells.at("A1"), "ПРОТОКОЛ ПОВЕРКИ № 0077/24");
  EXPECT_EQ(cells.cells.at("C6"), "03.06.2024");
}

// Returns the kind of the refusal, or nullopt when the conversion went through. Other exceptions
// are not caught and fail the calling test.
std::optional<XlsxErrorKind> refusal_of(const std::string &program, std::chrono::seconds limit) {
  try {
    convert_xls_to_xlsx(testing::read_file(kXls), program, limit);
  } catch (const XlsxError &error) {
    return error.kind;
  }
  return std::nullopt;
}

TEST(XlsConversion, AnswersUnsupportedWhenTheConverterFailsIsMissingOrHangs) {
  // The process id in the name keeps test processes running at the same time from sharing one
  // script.
  const auto hanging = std::filesystem::temp_directory_path() /
                       ("kalvor-hanging-converter-" + std::to_string(getpid()) + ".sh");
  // The temporary stream closes at the end of this statement, so the script is no longer open for
  // writing when it is run. `exec` replaces the shell with sleep, leaving a single process to
  // kill.
  std::ofstream(hanging) << "#!/bin/sh\nexec sleep 30\n";
  std::filesystem::permissions(hanging, std::filesystem::perms::owner_all);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(refusal_of(hanging.string(), 1s), XlsxErrorKind::unsupported_format);
  // The script sleeps for 30 s and the limit is 1 s, so finishing within 10 s shows that the call
  // did not wait for the script to end.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  std::filesystem::remove(hanging);
  // Three different paths give the same kind: a program that starts and exits with an error, one
  // that cannot be started, and an empty name refused before any file is written.
  EXPECT_EQ(refusal_of("/bin/false", 5s), XlsxErrorKind::unsupported_format);
  EXPECT_EQ(refusal_of("/nonexistent/soffice", 5s), XlsxErrorKind::unsupported_format);
  EXPECT_EQ(refusal_of("", 5s), XlsxErrorKind::unsupported_format);
}

TEST(XlsConversion, RefusesAnOversizedFileBeforeStartingTheConverter) {
  // 8 signature bytes plus 64 MiB of zeros make 67,108,872 bytes. Had /bin/false been run, the
  // kind would be unsupported_format, so too_large shows the size was checked first.
  const std::string oversized = std::string(kXlsSignature, 8) + std::string(64u << 20, '\0');
  try {
    convert_xls_to_xlsx(oversized, "/bin/false", 5s);
    ADD_FAILURE() << "accepted";
  } catch (const XlsxError &error) {
    EXPECT_EQ(error.kind, XlsxErrorKind::too_large) << error.what();
  }
}

} // namespace
} // namespace kalvor::xlsx
