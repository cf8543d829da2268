#pragma once
// Stored templates and their attribute values. A deleted template keeps its row with a deletion
// time, so that archived protocols keep theirs and it can be restored.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::backend {

struct TemplateRecord {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> description;
  boost::json::value elements; // the stored elements object, or null
  std::optional<std::int64_t> group_id;
  boost::json::value order; // an integer, a real or null
  std::string created_at;
  std::string updated_at;                // also the template's version
  std::optional<std::string> deleted_at; // set only for a deleted template
};

// A new template's fields; elements and order as for TemplateRecord.
struct NewTemplate {
  std::string name;
  std::optional<std::string> description;
  boost::json::value elements;
  std::optional<std::int64_t> group_id;
  boost::json::value order;
};

enum class TemplateState { missing, live, deleted };

class TemplateRepository {
public:
  explicit TemplateRepository(Database &db) : db_(db) {}

  // Live templates in id order, one at a time, so that a long list is never held whole.
  void each_live(const std::function<void(TemplateRecord &&)> &visit);
  // Deleted templates, the latest deletion first.
  std::vector<TemplateRecord> deleted();
  std::optional<TemplateRecord> find_live(std::int64_t id);
  TemplateState state(std::int64_t id);
  bool is_live(std::int64_t id) { return state(id) == TemplateState::live; }
  // The stored elements (possibly null) of a live template; nullopt for a missing or deleted one.
  std::optional<boost::json::value> live_elements(std::int64_t id);
  // updated_at of a live or deleted template.
  std::optional<std::string> version(std::int64_t id);
  bool group_exists(std::int64_t group_id);
  // The order after the last live template of the group (or of the ungrouped ones).
  boost::json::value next_order(std::optional<std::int64_t> group_id);

  std::int64_t create(const NewTemplate &fields, const std::string &now);
  void set_name(std::int64_t id, const std::string &name);
  void set_description(std::int64_t id, const std::optional<std::string> &description);
  void set_elements(std::int64_t id, const boost::json::value &elements);
  void set_group(std::int64_t id, std::optional<std::int64_t> group_id);
  void set_order(std::int64_t id, const boost::json::value &order);
  void set_version(std::int64_t id, const std::string &updated_at);
  void mark_deleted(std::int64_t id, const std::string &now);
  // Clears the deletion mark; a group deleted in the meantime is let go.
  void restore(std::int64_t id);

  // The copy's own file: the latest live file of `from`.
  void copy_latest_file(std::int64_t from, std::int64_t to, const std::string &now);
  // Saved sheets of `from`; without the report sheets ("L", "Report") when asked.
  void copy_sheets(std::int64_t from, std::int64_t to, bool without_report_sheets,
                   const std::string &now);

private:
  Database &db_;
};

struct TemplateAttributeValue {
  std::int64_t attribute_id = 0;
  std::string attribute_name;
  bool is_required = false;
  std::string value;
  std::string created_at;
  std::string updated_at;
};

class TemplateAttributeValues {
public:
  explicit TemplateAttributeValues(Database &db) : db_(db) {}

  // Values of every template (or only of `only`) keyed by template id, each in attribute order.
  std::map<std::int64_t, std::vector<TemplateAttributeValue>>
  by_template(std::optional<std::int64_t> only = std::nullopt);
  // Replaces the template's values (attribute id → value), keeping the times of values that stay.
  // Changes nothing and gives the first attribute that does not exist, if any.
  std::optional<std::int64_t> replace(std::int64_t template_id,
                                      const std::map<std::int64_t, std::string> &values,
                                      const std::string &now);
  void copy(std::int64_t from, std::int64_t to, const std::string &now);

private:
  Database &db_;
};

} // namespace kalvor::backend
