#pragma once
// Named groups of templates, listed in their order.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kalvor::backend {

struct GroupRecord {
  std::int64_t id;
  std::string name;
  boost::json::value order; // a number: whole unless a real was stored
};

class GroupRepository {
public:
  explicit GroupRepository(Database &db) : db_(db) {}

  std::vector<GroupRecord> list();
  // Places the new group after all others; returns its id.
  std::int64_t create(const std::string &name, const std::string &now);
  // False when there is no such group.
  bool rename(std::int64_t id, const std::string &name, const std::string &now);
  // The group's templates stay, ungrouped (the foreign key sets their group_id to null). False
  // when there is no such group.
  bool remove(std::int64_t id);

private:
  Database &db_;
};

} // namespace kalvor::backend
