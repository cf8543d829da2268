#include "header_list.hpp"

#include "ascii.hpp"

#include <algorithm>

namespace kalvor {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

void HeaderList::add(std::string_view name, std::string_view value) {
  fields_.push_back({std::string(name), std::string(value)});
}

void HeaderList::set(std::string_view name, std::string_view value) {
  remove(name);
  add(name, value);
}

void HeaderList::remove(std::string_view name) {
  std::erase_if(fields_,
                [&](const HeaderField &field) { return equals_ignoring_case(field.name, name); });
}

std::optional<std::string_view> HeaderList::get(std::string_view name) const {
  for (const HeaderField &field : fields_)
    if (equals_ignoring_case(field.name, name))
      return field.value;
  return std::nullopt;
}

std::vector<std::string_view> HeaderList::values(std::string_view name) const {
  std::vector<std::string_view> found;
  for (const HeaderField &field : fields_)
    if (equals_ignoring_case(field.name, name))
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
