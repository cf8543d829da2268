#pragma once
// Reading request bodies: every shape or type error becomes an ApiError(400) that names the field.

#include "http/types.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvor::backend {

// The body as a JSON object. 415 unless the Content-Type is application/json; 400 when the text
// is not JSON or not an object.
boost::json::object json_body(const Request &request);

const boost::json::value *field(const boost::json::object &body, std::string_view key);

std::string required_string(const boost::json::object &body, std::string_view key);
// Like required_string, and blank text is refused too.
std::string required_name(const boost::json::object &body, std::string_view key);
std::optional<std::string> optional_string(const boost::json::object &body, std::string_view key);
bool optional_bool(const boost::json::object &body, std::string_view key, bool fallback);
const boost::json::object &required_object(const boost::json::object &body, std::string_view key);
const boost::json::array &required_array(const boost::json::object &body, std::string_view key);

// How many object members a JSON text holds, counted without building its document (which takes
// several times the text), so that a body of too many can be refused first.
std::size_t member_count(std::string_view json_text);

// Record ids travel as decimal texts ("7"); plain integers are accepted as well.
std::int64_t required_id(const boost::json::object &body, std::string_view key);
std::optional<std::int64_t> id_value(const boost::json::value &value);
std::string id_text(std::int64_t id);

[[noreturn]] void throw_field_error(std::string_view key, std::string_view expected);

} // namespace kalvor::backend
