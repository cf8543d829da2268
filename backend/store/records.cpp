#include "store/records.hpp"

namespace kalvor::backend {

namespace json = boost::json;

json::value json_column(const Statement &stmt, int column) {
  if (stmt.is_null(column))
    return nullptr;
  return json::parse(stmt.text(column));
}

json::value nullable_text(const Statement &stmt, int column) {
  if (stmt.is_null(column))
    return nullptr;
  return json::string(stmt.text(column));
}

json::value nullable_number(const Statement &stmt, int column) {
  if (stmt.is_null(column))
    return nullptr;
  if (stmt.is_integer(column))
    return stmt.integer(column);
  return stmt.real(column);
}

void bind_number(Statement &stmt, int index, const json::value &number) {
  if (number.is_int64())
    stmt.bind(index, number.as_int64());
  else if (number.is_null())
    stmt.bind(index, nullptr);
  else
    stmt.bind(index, number.to_number<double>());
}

void bind_nullable_text(Statement &stmt, int index, const json::value &text) {
  if (text.is_string())
    stmt.bind(index, std::string_view(text.as_string()));
  else
    stmt.bind(index, nullptr);
}

bool row_exists(Database &db, std::string_view sql, std::int64_t id) {
  return db.prepare(sql).bind(1, id).step();
}

std::int64_t returned_id(Statement &insert) {
  if (!insert.step())
    throw DatabaseError(DatabaseError::Kind::other, "INSERT returned no id");
  const std::int64_t id = insert.integer(0);
  insert.run();
  return id;
}

} // namespace kalvor::backend
