/*
 * Keeps system-held copies of the large embedded files, ordered by the address of the original
 * data, and finds them again by pointer and not by content.
 */
#include "sendable_files.hpp"

#include <algorithm>
#include <functional>

namespace kalvor {
namespace {

// Smaller files gain too little from a held copy to be worth its memory and descriptor.
constexpr std::size_t held_file_minimum = 64 * 1024;

} // namespace

SendableFiles::SendableFiles(std::span<const EmbeddedFile> files) {
  std::vector<std::string_view> large;
  for (const EmbeddedFile &file : files) {
    if (file.data.size() >= held_file_minimum)
      large.push_back(file.data);
  }
  // Sorted before copying, so held_ stays in address order even when some copies cannot be made;
  // find relies on that order.
  std::ranges::sort(large, std::less<>{}, &std::string_view::data);
  for (const std::string_view data : large) {
    if (auto copy = platform::SendableCopy::make(data))
      held_.push_back({data, std::move(*copy)});
  }
}

std::optional<SendableFiles::Source> SendableFiles::find(std::string_view bytes) const {
  // std::less orders pointers into unrelated objects, which the built-in < does not promise.
  const std::less<> before;
  const auto after = std::ranges::upper_bound(held_, bytes.data(), before,
                                              [](const Held &held) { return held.data.data(); });
  if (after == held_.begin())
    return std::nullopt;
  // The last file starting at or before the bytes is the only candidate; the check below rejects
  // bytes that run past its end.
  const Held &held = *std::prev(after);
  if (before(held.data.data() + held.data.size(), bytes.data() + bytes.size()))
    return std::nullopt;
  return Source{held.copy, static_cast<std::size_t>(bytes.data() - held.data.data())};
}

} // namespace kalvor
