#include "zip_archive.hpp"

#include "limits.hpp"
#include "xlsx.hpp"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kalvor::xlsx {
namespace {

constexpr std::size_t kStoredBelowBytes = 16 * 1024;

const char *const kBrokenPackage = "Файл Excel повреждён: архив книги не читается";
const char *const kNotAPackage = "Файл не является книгой Excel (.xlsx)";

[[noreturn]] void throw_too_large() {
  throw XlsxError(XlsxErrorKind::too_large,
                  "Файл Excel слишком большой: распакованное содержимое превышает допустимый "
                  "размер");
}

struct ErrorGuard {
  ErrorGuard() { zip_error_init(&error); }
  ~ErrorGuard() { zip_error_fini(&error); }
  zip_error_t error;
};

} // namespace

ZipArchive::ZipArchive(std::string_view bytes) {
  if (bytes.size() > limits::kMaxPackageBytes)
    throw XlsxError(XlsxErrorKind::too_large, "Файл Excel слишком большой");
  // An empty buffer would open as an empty archive; a package always starts with a local header.
  if (!bytes.starts_with(std::string_view("PK\x03\x04", 4)))
    throw XlsxError(XlsxErrorKind::unsupported_format, kNotAPackage);
  ErrorGuard guard;
  zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &guard.error);
  if (source == nullptr)
    throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
  archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &guard.error);
  if (archive_ == nullptr) {
    zip_source_free(source);
    const int code = zip_error_code_zip(&guard.error);
    if (code == ZIP_ER_NOZIP)
      throw XlsxError(XlsxErrorKind::unsupported_format, kNotAPackage);
    throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
  }
  try {
    check_entries();
  } catch (...) {
    zip_discard(archive_);
    throw;
  }
}

ZipArchive::~ZipArchive() { zip_discard(archive_); }

// Declared sizes are what a zip bomb lies big about, so they are judged before anything is
// decompressed; read() then holds every part to its declared size.
void ZipArchive::check_entries() const {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0)
    throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
  if (static_cast<std::size_t>(count) > limits::kMaxEntries)
    throw XlsxError(XlsxErrorKind::too_large, "Файл Excel содержит слишком много частей");
  std::size_t total = 0;
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(stat.valid & ZIP_STAT_COMP_SIZE))
      throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
    if (stat.size > limits::kMaxPartBytes)
      throw_too_large();
    total += stat.size;
    if (total > limits::kMaxTotalUncompressedBytes)
      throw_too_large();
    const std::size_t compressed = stat.comp_size == 0 ? 1 : stat.comp_size;
    if (stat.size >= limits::kRatioCheckedFromBytes &&
        stat.size / compressed > limits::kMaxCompressionRatio)
      throw XlsxError(XlsxErrorKind::too_large,
                      "Файл Excel отклонён: подозрительно высокая степень сжатия");
  }
}

std::optional<std::string> ZipArchive::stored_name(const std::string &name) const {
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0)
    return std::nullopt;
  return std::string(zip_get_name(archive_, index, 0));
}

bool ZipArchive::contains(const std::string &name) const {
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> ZipArchive::read_if_present(const std::string &name) const {
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0)
    return std::nullopt;
  zip_stat_t stat;
  if (zip_stat_index(archive_, index, 0, &stat) != 0)
    throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive_, index, 0),
                                                          &zip_fclose);
  if (!file)
    throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
  std::string content(stat.size, '\0');
  std::size_t filled = 0;
  for (;;) {
    char probe;
    char *target = filled < content.size() ? content.data() + filled : &probe;
    const std::size_t wanted = filled < content.size() ? content.size() - filled : 1;
    const zip_int64_t got = zip_fread(file.get(), target, wanted);
    if (got < 0)
      throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
    if (got == 0)
      break;
    if (target == &probe)
      throw XlsxError(XlsxErrorKind::broken_input,
                      kBrokenPackage); // more data than the entry declares
    filled += static_cast<std::size_t>(got);
  }
  if (filled != content.size())
    throw XlsxError(XlsxErrorKind::broken_input, kBrokenPackage);
  return content;
}

std::string ZipArchive::read(const std::string &name) const {
  auto content = read_if_present(name);
  if (!content)
    throw XlsxError(XlsxErrorKind::broken_input, "Файл Excel повреждён: нет части " + name);
  return *std::move(content);
}

namespace {

[[noreturn]] void throw_write_failure(zip_t *archive) {
  const std::string detail = archive != nullptr ? zip_strerror(archive) : "";
  throw std::runtime_error("Не удалось записать книгу Excel: " + detail);
}

void apply_changes(zip_t *archive, const PackageChanges &changes) {
  for (const auto &name : changes.removed) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index >= 0 && zip_delete(archive, index) != 0)
      throw_write_failure(archive);
  }
  for (const auto &[name, content] : changes.replaced) {
    zip_source_t *source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source == nullptr)
      throw_write_failure(archive);
    zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index >= 0 ? zip_file_replace(archive, index, source, 0) != 0
                   : (index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8)) < 0) {
      zip_source_free(source);
      throw_write_failure(archive);
    }
    // Protocols are made while the user waits: the fastest deflate level costs a few percent of
    // size and saves most of the compression time, and parts of a few kilobytes are stored, as
    // setting up a compressor costs more than the bytes it would save. (libzip 1.7 ignores the
    // level when the method is unchanged, hence "default" for deflate.)
    const bool small = content.size() < kStoredBelowBytes;
    if (zip_set_file_compression(archive, index, small ? ZIP_CM_STORE : ZIP_CM_DEFAULT,
                                 small ? 0 : 1) != 0)
      throw_write_failure(archive);
  }
}

std::string read_whole_source(zip_source_t *source) {
  zip_stat_t stat;
  if (zip_source_open(source) != 0)
    throw std::runtime_error("Не удалось прочитать записанную книгу Excel");
  std::string bytes;
  if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
    bytes.resize(stat.size);
    const zip_int64_t got = zip_source_read(source, bytes.data(), bytes.size());
    if (got < 0 || static_cast<std::size_t>(got) != bytes.size())
      bytes.clear();
  }
  zip_source_close(source);
  if (bytes.empty())
    throw std::runtime_error("Не удалось прочитать записанную книгу Excel");
  return bytes;
}

} // namespace

std::string rewrite_package(std::string_view original, const PackageChanges &changes) {
  ErrorGuard guard;
  // When the archive is written, libzip releases the buffer it was opened on with free(), even
  // a buffer it was told not to own, so it gets a malloc'ed copy of its own.
  void *copy = std::malloc(original.size());
  if (copy == nullptr)
    throw std::bad_alloc();
  std::memcpy(copy, original.data(), original.size());
  zip_source_t *source = zip_source_buffer_create(copy, original.size(), 1, &guard.error);
  if (source == nullptr) {
    std::free(copy);
    throw_write_failure(nullptr);
  }
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> owned(source, &zip_source_free);
  zip_source_keep(source); // the archive's close must leave the written bytes to us
  zip_t *archive = zip_open_from_source(source, 0, &guard.error);
  if (archive == nullptr) {
    zip_source_free(source); // the reference zip_open_from_source did not take
    throw_write_failure(nullptr);
  }
  try {
    apply_changes(archive, changes);
  } catch (...) {
    zip_discard(archive);
    throw;
  }
  if (zip_close(archive) != 0) {
    const std::string detail = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error("Не удалось записать книгу Excel: " + detail);
  }
  return read_whole_source(source);
}

} // namespace kalvor::xlsx
