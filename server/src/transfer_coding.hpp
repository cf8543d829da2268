#pragma once

#include "header_list.hpp"

namespace kalvor {

// Whether the body of a request with these headers can be framed. Only a single Transfer-Encoding
// of "chunked" says where a body ends; under any other coding, or a list of them, the body's end is
// unknown, and reading on would take the body for the next request. Such requests are refused
// with 501 (the coding is not implemented) and their connection closed.
bool has_supported_transfer_coding(const HeaderList &headers);

} // namespace kalvor
