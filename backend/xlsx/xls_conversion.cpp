// The old binary .xls format: recognised by its signature and converted by LibreOffice, which
// runs without a shell, with a private profile in a private folder, and is killed at the limit.

#include "xlsx.hpp"

#include "limits.hpp"
#include "platform.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace kalvor::xlsx {
namespace {

namespace fs = std::filesystem;

const char *const kNotSupported = "Формат .xls не поддерживается: сохраните файл как .xlsx";
const char *const kConversionFailed =
    "Не удалось преобразовать файл .xls в .xlsx: сохраните файл как .xlsx";

// A fresh folder that is removed with everything in it, whatever happens.
class TemporaryFolder {
public:
  // Failing to make the folder is a plain runtime_error, not an XlsxError: the fault lies with the
  // machine and not with the uploaded file.
  TemporaryFolder() {
    auto made = backend::platform::make_private_temporary_folder("kalvor-xls-");
    if (!made)
      throw std::runtime_error("Не удалось создать временную папку для преобразования .xls");
    path_ = std::move(*made);
  }
  ~TemporaryFolder() {
    // The error_code overload reports failure without throwing, which matters in a destructor that
    // may run while another exception is unwinding.
    std::error_code ignored; // nothing useful can be done about a leftover temporary folder
    fs::remove_all(path_, ignored);
  }
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
};

void write_file(const fs::path &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers a file that could not be opened and a write that failed, since a stream that
  // did not open also fails the write.
  if (!out)
    throw std::runtime_error("Не удалось записать временный файл " + path.string());
}

std::string read_output(const fs::path &path) {
  std::error_code error;
  // A missing output file shows up here as an error, so a converter that reports success without
  // producing anything still counts as a failed conversion.
  const auto size = fs::file_size(path, error);
  if (error)
    throw XlsxError(XlsxErrorKind::unsupported_format, kConversionFailed);
  // A small .xls can grow when converted, so the limit is applied again to the result, before it
  // is loaded into memory.
  if (size > limits::kMaxPackageBytes)
    throw XlsxError(XlsxErrorKind::too_large, "Файл Excel слишком большой");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

} // namespace

bool is_legacy_xls(std::string_view bytes) {
  // For input shorter than 8 bytes substr returns what there is, and the comparison fails on
  // length.
  return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

std::string convert_xls_to_xlsx(std::string_view xls_bytes, const std::string &soffice,
                                std::chrono::seconds time_limit) {
  // An empty program name means there is no converter, and the answer is the same as for one that
  // cannot be started.
  if (soffice.empty())
    throw XlsxError(XlsxErrorKind::unsupported_format, kNotSupported);
  if (xls_bytes.size() > limits::kMaxPackageBytes)
    throw XlsxError(XlsxErrorKind::too_large, "Файл Excel слишком большой");
  // Declared before everything that uses it: input, profile and output all live inside, and the
  // returned string is complete before the destructor removes them.
  const TemporaryFolder folder;
  const fs::path input = folder.path() / "upload.xls";
  write_file(input, xls_bytes);
  using backend::platform::ProgramResult;
  // Each argument is passed separately, so paths need no shell quoting. The profile option takes a
  // file URL and not a plain path; a profile of its own keeps this run apart from any other
  // running instance.
  const ProgramResult result = backend::platform::run_program(
      {soffice, "-env:UserInstallation=" + backend::platform::file_url(folder.path() / "profile"),
       "--headless", "--norestore", "--nologo", "--convert-to", "xlsx", "--outdir",
       (folder.path() / "out").string(), input.string()},
      time_limit);
  if (result == ProgramResult::not_started)
    throw XlsxError(XlsxErrorKind::unsupported_format, kNotSupported);
  if (result == ProgramResult::failed)
    throw XlsxError(XlsxErrorKind::unsupported_format, kConversionFailed);
  // The converter names its output after the input with the new extension, so "upload.xls" above
  // and "upload.xlsx" here must change together.
  return read_output(folder.path() / "out" / "upload.xlsx");
}

} // namespace kalvor::xlsx
