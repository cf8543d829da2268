#pragma once
// Measurement standards that protocols name.

#include "store/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::backend {

// What the standards page shows of a standard; `valid_until` is "" or YYYY-MM-DD.
struct StandardTexts {
  std::string name;
  std::string protocol_name;
  std::string registry_number;
  std::string range;
  std::string accuracy;
  std::string valid_until;
};

struct StandardRecord {
  std::int64_t id;
  StandardTexts texts;
};

// What a change sets; a field left empty keeps its stored value.
struct StandardChange {
  std::optional<std::string> name;
  std::optional<std::string> protocol_name;
  std::optional<std::string> registry_number;
  std::optional<std::string> range;
  std::optional<std::string> accuracy;
  std::optional<std::string> valid_until;
};

class StandardRepository {
public:
  explicit StandardRepository(Database &db) : db_(db) {}

  // In the order they were added.
  std::vector<StandardRecord> list();
  // Returns the new standard's id.
  std::int64_t create(const StandardTexts &texts, const std::string &now);
  // False when there is no such standard.
  bool change(std::int64_t id, const StandardChange &change, const std::string &now);
  // False when there is no such standard.
  bool remove(std::int64_t id);

private:
  Database &db_;
};

} // namespace kalvor::backend
