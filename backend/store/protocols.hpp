#pragma once
// The protocols table: the archive of every protocol produced, with the request it was produced
// from and the workbook's bytes. Those two are tens of MB at most and the list never reads them.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor::backend {

struct ArchivedProtocol {
  std::int64_t id = 0;
  std::int64_t template_id = 0;
  std::string template_name;
  std::int64_t file_id = 0;
  std::string created_at;
  std::string sha256;
  std::int64_t size = 0;  // of the workbook, in bytes
  std::int64_t cells = 0; // the request's cells
};

struct ProtocolWithRequest {
  ArchivedProtocol protocol;
  boost::json::value request; // the stored document, with its key order
};

struct ProtocolContent {
  std::string template_name;
  std::string content; // .xlsx
};

struct NewProtocol {
  std::int64_t template_id = 0;
  std::int64_t file_id = 0;
  std::string_view request; // JSON text
  std::string_view sha256;
  std::string_view content; // .xlsx
  std::string_view created_at;
  std::int64_t cells = 0;
};

// Which protocols a list counts and pages through; every condition is optional.
struct ProtocolFilter {
  std::optional<std::int64_t> template_id;
  std::optional<std::string> from;       // created on this UTC day or later
  std::optional<std::string> before_day; // created before this UTC day
};

class ProtocolRepository {
public:
  explicit ProtocolRepository(Database &db) : db_(db) {}

  std::int64_t create(const NewProtocol &protocol);
  std::int64_t count(const ProtocolFilter &filter);
  // Newest first.
  std::vector<ArchivedProtocol> page(const ProtocolFilter &filter, std::int64_t limit,
                                     std::int64_t offset);
  std::optional<ProtocolWithRequest> find(std::int64_t id);
  std::optional<ProtocolContent> content(std::int64_t id);
  // The name that the template's protocols are downloaded under; also for a deleted template.
  std::optional<std::string> template_name(std::int64_t template_id);

private:
  Database &db_;
};

} // namespace kalvor::backend
