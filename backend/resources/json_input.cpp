/*
 * Turns a request body into checked C++ values. json_body comes first: it checks the content type,
 * parses the text, insists on an object and refuses values the store cannot keep, so the readers
 * that follow look only at presence and type. They find a member through field and report a
 * mismatch through throw_field_error. The pointers and references they return point into the body,
 * which must outlive them. member_count needs only the raw text and can run before any parsing.
 */
#include "resources/json_input.hpp"

#include "common/ascii.hpp"
#include "common/whole_numbers.hpp"

#include <cmath>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// Parameters after ";" are cut off and letter case is ignored, so "Application/JSON ;
// charset=utf-8" passes. Without a ";" find gives npos and substr takes the whole text.
bool is_json_content_type(const std::string &content_type) {
  auto media_type = content_type.substr(0, content_type.find(';'));
  while (!media_type.empty() && media_type.back() == ' ')
    media_type.pop_back();
  return common::ascii_lower(media_type) == "application/json";
}

// What no store keeps as sent, refused before anything is written. The parser turns numbers
// beyond a double's range into infinities, which JSON cannot carry: one stored would make every
// later answer holding it unreadable. A text holding U+0000 would be cut short at it by
// PostgreSQL. `where` names the field for the message ("order", "cells_to_update.B2"). The
// parser's depth limit bounds the recursion.
void require_storable_values(const json::value &value, const std::string &where) {
  if (value.is_double() && !std::isfinite(value.get_double()))
    throw ApiError(400, "Поле \"" + where + "\": число вне допустимого диапазона");
  if (value.is_string() && value.get_string().find('\0') != json::string::npos)
    throw ApiError(400, "Поле \"" + where + "\": текст не может содержать символ U+0000");
  if (value.is_object())
    for (const auto &[key, item] : value.get_object()) {
      // The body itself is entered with an empty path, so its own members get no leading dot;
      // deeper ones read like "condition_types[1].name".
      const std::string name = where.empty() ? std::string(key) : where + "." + std::string(key);
      if (key.find('\0') != json::string::npos)
        throw ApiError(400, "Поле \"" + name + "\": имя не может содержать символ U+0000");
      require_storable_values(item, name);
    }
  if (value.is_array())
    for (std::size_t i = 0; i < value.get_array().size(); ++i)
      require_storable_values(value.get_array()[i], where + "[" + std::to_string(i) + "]");
}

} // namespace

// Callers dereference the value right after their check, so this must not return.
void throw_field_error(std::string_view key, std::string_view expected) {
  throw ApiError(400, "Поле \"" + std::string(key) + "\": ожидается " + std::string(expected));
}

json::object json_body(const Request &request) {
  if (!is_json_content_type(request.header("content-type")))
    throw ApiError(415, "Тело запроса должно быть JSON (Content-Type: application/json)");
  // Given an error_code, the parser reports bad text here instead of throwing, and an empty body
  // also ends as a 400.
  json::error_code error;
  json::value value = json::parse(request.body, error);
  if (error)
    throw ApiError(400, "Некорректный JSON в теле запроса: " + error.message());
  if (!value.is_object())
    throw ApiError(400, "Тело запроса должно быть JSON-объектом");
  require_storable_values(value, "");
  return std::move(value.as_object());
}

// nullptr means that the key is absent; a member holding null gives a pointer to a null value.
// PATCH handlers use the difference: an absent field is kept, while null goes on to a reader that
// may refuse it.
const json::value *field(const json::object &body, std::string_view key) {
  return body.if_contains(key);
}

std::string required_string(const json::object &body, std::string_view key) {
  auto *value = field(body, key);
  if (!value || !value->is_string())
    throw_field_error(key, "строка");
  return std::string(value->as_string());
}

std::string required_name(const json::object &body, std::string_view key) {
  std::string text = required_string(body, key);
  // The text is tested but not trimmed: "  " is refused, " A " is returned with its spaces.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw_field_error(key, "непустая строка");
  return text;
}

// An absent key and null both give nullopt, while "" counts as a text that was sent.
std::optional<std::string> optional_string(const json::object &body, std::string_view key) {
  auto *value = field(body, key);
  if (!value || value->is_null())
    return std::nullopt;
  if (!value->is_string())
    throw_field_error(key, "строка или null");
  return std::string(value->as_string());
}

bool optional_bool(const json::object &body, std::string_view key, bool fallback) {
  auto *value = field(body, key);
  if (!value || value->is_null())
    return fallback;
  if (!value->is_bool())
    throw_field_error(key, "логическое значение");
  return value->as_bool();
}

// The result refers into body, so body must not be a temporary or change while the result is in
// use.
const json::object &required_object(const json::object &body, std::string_view key) {
  auto *value = field(body, key);
  if (!value || !value->is_object())
    throw_field_error(key, "объект");
  return value->as_object();
}

const json::array &required_array(const json::object &body, std::string_view key) {
  auto *value = field(body, key);
  if (!value || !value->is_array())
    throw_field_error(key, "список");
  return value->as_array();
}

// "7" and 7 both give 7; 0, -7, 7.5 and true give nothing.
std::optional<std::int64_t> id_value(const json::value &value) {
  if (value.is_string())
    return common::record_id(value.as_string());
  if (value.is_int64() && value.as_int64() > 0)
    return value.as_int64();
  // The parser picks uint64 only for numbers above INT64_MAX, which are refused here; smaller
  // unsigned values can come from JSON built in code.
  if (value.is_uint64() && value.as_uint64() <= INT64_MAX && value.as_uint64() > 0)
    return static_cast<std::int64_t>(value.as_uint64());
  return std::nullopt;
}

std::int64_t required_id(const json::object &body, std::string_view key) {
  auto *value = field(body, key);
  auto id = value ? id_value(*value) : std::nullopt;
  if (!id)
    throw_field_error(key, "идентификатор записи");
  return *id;
}

// Outside strings, JSON has a colon only between a member's name and its value, so counting those
// colons counts members at all depths: {"a:b": 1, "c": {"d": 2}} gives 3. The text is not
// validated, so malformed input gets a count too.
std::size_t member_count(std::string_view json_text) {
  std::size_t members = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    char c = json_text[i];
    // Skipping the character after a backslash keeps an escaped quote from ending the string
    // early.
    if (in_string && c == '\\')
      ++i;
    else if (c == '"')
      in_string = !in_string;
    else if (!in_string && c == ':')
      ++members;
  }
  return members;
}

std::string id_text(std::int64_t id) { return std::to_string(id); }

} // namespace kalvor::backend
