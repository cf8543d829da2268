#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor {

struct HeaderField {
  std::string name;
  std::string value;
};

// The header fields of a message in the order received, names compared without case. Values may
// be of any length (a browser may send a cookie of hundreds of kilobytes).
class HeaderList {
public:
  void add(std::string_view name, std::string_view value);
  // Replaces every field of that name with one at the end.
  void set(std::string_view name, std::string_view value);
  void remove(std::string_view name);

  std::optional<std::string_view> get(std::string_view name) const;
  std::string_view get_or_empty(std::string_view name) const { return get(name).value_or(""); }
  std::vector<std::string_view> values(std::string_view name) const;
  std::size_t count(std::string_view name) const;

  // "Name: value\r\n" for every field.
  std::string serialize() const;

  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }
  bool empty() const { return fields_.empty(); }

private:
  std::vector<HeaderField> fields_;
};

} // namespace kalvor
