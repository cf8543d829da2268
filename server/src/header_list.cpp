/*
 * Keeps header fields in a plain vector and searches it from the front for each lookup, so
 * repeated names stay separate and in order.
 */
#include "header_list.hpp"

#include "common/ascii.hpp"

namespace kalvor {

void HeaderList::add(std::string_view name, std::string_view value) {
  fields_.push_back({std::string(name), std::string(value)});
}

// name and value must not be views into a field being replaced, since remove destroys it before
// add copies them.
void HeaderList::set(std::string_view name, std::string_view value) {
  remove(name);
  add(name, value);
}

void HeaderList::remove(std::string_view name) {
  std::erase_if(fields_, [&](const HeaderField &field) {
    return common::equals_ignoring_case(field.name, name);
  });
}

// The first match wins. The view points into the list and is valid only until the list changes.
std::optional<std::string_view> HeaderList::get(std::string_view name) const {
  for (const HeaderField &field : fields_)
    if (common::equals_ignoring_case(field.name, name))
      return field.value;
  return std::nullopt;
}

std::vector<std::string_view> HeaderList::values(std::string_view name) const {
  std::vector<std::string_view> found;
  for (const HeaderField &field : fields_)
    if (common::equals_ignoring_case(field.name, name))
      found.push_back(field.value);
  return found;
}

std::size_t HeaderList::count(std::string_view name) const { return values(name).size(); }

std::string HeaderList::serialize() const {
  std::string text;
  for (const HeaderField &field : fields_)
    text.append(field.name).append(": ").append(field.value).append("\r\n");
  return text;
}

} // namespace kalvor
