#pragma once
// The multipart/form-data bodies of file uploads.

#include <string>
#include <string_view>
#include <vector>

namespace kalvor::backend {

struct FormPart {
  std::string name;     // the form field
  std::string filename; // empty for a plain field
  std::string content_type;
  std::string data;
};

// Throws ApiError(415) when the content type is not multipart/form-data with a boundary, and
// ApiError(400) when the body does not follow it.
std::vector<FormPart> parse_multipart(std::string_view content_type, std::string_view body);

} // namespace kalvor::backend
