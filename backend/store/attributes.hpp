#pragma once
// Attribute definitions that describe templates ("Тип прибора", ...).

#include "store/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::backend {

struct AttributeRecord {
  std::int64_t id;
  std::string name;
  bool is_required;
};

// What a change sets; a field left empty keeps its stored value.
struct AttributeChange {
  std::optional<std::string> name;
  std::optional<bool> is_required;
};

class AttributeRepository {
public:
  explicit AttributeRepository(Database &db) : db_(db) {}

  std::vector<AttributeRecord> list();
  // Returns the new definition's id.
  std::int64_t create(const std::string &name, bool is_required, const std::string &now);
  // False when there is no such definition.
  bool change(std::int64_t id, const AttributeChange &change, const std::string &now);
  // Templates lose their values of the definition along with it (the foreign key cascades).
  // False when there is no such definition.
  bool remove(std::int64_t id);

private:
  Database &db_;
};

} // namespace kalvor::backend
