#pragma once
// Small helpers shared by the resources for reading and writing columns.

#include "store/database.hpp"

#include <boost/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kalvor::backend {

// A stored JSON document, parsed back with its key order.
boost::json::value json_column(const Statement &stmt, int column);
// A nullable text column: the text or null.
boost::json::value nullable_text(const Statement &stmt, int column);
// A nullable NUMERIC column: an integer, a real or null.
boost::json::value nullable_number(const Statement &stmt, int column);
// Binds a JSON number or null.
void bind_number(Statement &stmt, int index, const boost::json::value &number);
// Binds a JSON text or null.
void bind_nullable_text(Statement &stmt, int index, const boost::json::value &text);

// True when `sql`, with one ? for the id, finds a row.
bool row_exists(Database &db, std::string_view sql, std::int64_t id);

// Runs an INSERT … RETURNING id and gives the new row's id.
std::int64_t returned_id(Statement &insert);

} // namespace kalvor::backend
