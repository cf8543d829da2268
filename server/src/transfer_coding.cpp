/*
 * Accepts a request without the header, or with one value equal to "chunked" in any case.
 */
#include "transfer_coding.hpp"

#include "common/ascii.hpp"

namespace kalvor {

bool has_supported_transfer_coding(const HeaderList &headers) {
  const std::vector<std::string_view> codings = headers.values("Transfer-Encoding");
  if (codings.empty())
    return true;
  return codings.size() == 1 && common::equals_ignoring_case(codings.front(), "chunked");
}

} // namespace kalvor
