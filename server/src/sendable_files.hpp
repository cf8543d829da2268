#pragma once

#include "embedded_tree.hpp"
#include "platform.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kalvor {

// Copies of the embedded files that the system sends to sockets itself, as it sends files from
// disk: a large file body then costs the server no copying per answer.
class SendableFiles {
public:
  // Files the system cannot hold, and small ones that one ordinary write sends more cheaply, are
  // left out.
  explicit SendableFiles(std::span<const EmbeddedFile> files);

  struct Source {
    const platform::SendableCopy &copy;
    std::size_t offset;
  };
  // Where bytes lying within one held file are sent from; nothing when they are not held.
  std::optional<Source> find(std::string_view bytes) const;

private:
  struct Held {
    std::string_view data;
    platform::SendableCopy copy;
  };
  std::vector<Held> held_; // by address
};

} // namespace kalvor
