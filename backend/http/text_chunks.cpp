/*
 * Packs pieces into chunks and keeps a running total, from which the final string is sized.
 */
#include "http/text_chunks.hpp"

namespace kalvor::backend {

void TextChunks::append(std::string_view piece) {
  if (chunks_.empty() || chunks_.back().size() + piece.size() > chunk_bytes) {
    chunks_.emplace_back();
    // A piece above 1 MiB gets a chunk of its own size, since pieces are not split.
    chunks_.back().reserve(std::max(chunk_bytes, piece.size()));
  }
  chunks_.back() += piece;
  size_ += piece.size();
}

std::string TextChunks::join() && {
  std::string text;
  text.reserve(size_);
  for (auto &chunk : chunks_) {
    text += chunk;
    // Swapping with a temporary gives up the buffer; clear() could keep its capacity.
    std::string().swap(chunk);
  }
  chunks_.clear();
  size_ = 0;
  return text;
}

} // namespace kalvor::backend
