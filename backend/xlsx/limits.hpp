#pragma once
// Bounds on what an uploaded package may make us decompress and hold in memory. A template is a
// few hundred kilobytes; these leave generous room while keeping a hostile file from exhausting
// the service.

#include <cstddef>

namespace kalvor::xlsx::limits {

inline constexpr std::size_t kMaxPackageBytes = 64u << 20;
inline constexpr std::size_t kMaxEntries = 10000;
inline constexpr std::size_t kMaxTotalUncompressedBytes = 512u << 20;
inline constexpr std::size_t kMaxPartBytes = 64u << 20;
// Compression ratios are only judged on parts big enough to matter: small XML parts legitimately
// compress very well.
inline constexpr std::size_t kRatioCheckedFromBytes = 1u << 20;
inline constexpr std::size_t kMaxCompressionRatio = 200;
// Templates hold thousands of cells. Reading a sheet takes up to some 500 bytes per cell at its
// peak, so that this bound keeps an upload near 100 MB.
inline constexpr std::size_t kMaxSheetCells = 200'000;

} // namespace kalvor::xlsx::limits
