#pragma once

#include <cstddef>
#include <ctime>

namespace kalvor {
class ContentTypes;
}

// The few facilities that differ between operating systems. Everything else in the server is
// portable; a port to another system supplies its own implementation of these functions.
namespace kalvor::platform {

// The current local date and time.
std::tm local_time_now();

// The current date and time in UTC.
std::tm utc_time_now();

// Writes bytes to standard error in one call, so that concurrent lines never interleave.
void write_to_standard_error(const char *data, std::size_t size);

// Raises the limit on open descriptors as far as the system allows, so that many idle
// connections can be held at once.
void raise_open_file_limit();

// Adds the content types the host system registers for file extensions.
void add_system_content_types(ContentTypes &types);

} // namespace kalvor::platform
