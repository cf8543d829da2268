#pragma once
// Read access to a zip package held in memory, bounded by limits.hpp, and the one way we write
// packages: a copy of the original with some parts replaced or removed, every other entry copied
// byte for byte.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct zip;

namespace kalvor::xlsx {

class ZipArchive {
public:
  // Throws XlsxError: unsupported_format when the bytes are not a zip, broken_input when
  // it is broken, too_large over a limit.
  explicit ZipArchive(std::string_view bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive &) = delete;
  ZipArchive &operator=(const ZipArchive &) = delete;

  // Part names are matched without regard to ASCII case, as packages require.
  bool contains(const std::string &name) const;
  // The whole uncompressed part, or nothing when there is no such entry.
  std::optional<std::string> read_if_present(const std::string &name) const;
  // Like read_if_present, but a missing part is a broken package.
  std::string read(const std::string &name) const;
  // The entry's name as stored in the archive, for an entry matched case-insensitively.
  std::optional<std::string> stored_name(const std::string &name) const;

private:
  void check_entries() const;
  zip *archive_ = nullptr;
};

// Entries to change when copying a package: keys are stored entry names.
struct PackageChanges {
  std::map<std::string, std::string> replaced;
  std::set<std::string> removed;
};

std::string rewrite_package(std::string_view original, const PackageChanges &changes);

} // namespace kalvor::xlsx
