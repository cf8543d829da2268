/*
 * Decides whether a form sent by the browser differs from the stored one. same_elements looks up
 * each stored element by id and accepts the sent one if it equals the stored element or what
 * normalise_element makes of it. Neither function alters its arguments.
 */
#include "resources/elements.hpp"

#include <cmath>
#include <regex>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// Accepts the null pointer that if_contains gives for a missing key. "C5" matches; "c5" and "L!C5"
// do not.
bool is_upper_case_cell(const json::value *cell) {
  static const std::regex address("^[A-Z]+[0-9]+$");
  return cell && cell->is_string() && std::regex_match(std::string(cell->as_string()), address);
}

// A whole number as an integer, so that it compares equal to what the browser sends.
json::value number(double value) {
  // Below 9e15 a double holds whole numbers exactly and the cast cannot overflow. Infinity and NaN
  // fail the test and stay doubles.
  if (value == std::floor(value) && std::abs(value) < 9e15)
    return static_cast<std::int64_t>(value);
  return value;
}

// Three 300-pixel columns with 20-pixel gaps, rows 100 pixels apart, from (50, 50); computed as
// the browser computes it (remainder with the sign of the index, row rounded down).
json::object default_layout(const json::value &order) {
  double index = order.is_number() ? order.to_number<double>() : 0;
  // Index 4 gives column 1 and row 1, so x = 50 + 320 = 370 and y = 50 + 100 = 150.
  double column = std::fmod(index, 3.0);
  double row = std::floor(index / 3.0);
  return {{"x", number(50 + 320 * column)},
          {"y", number(50 + 100 * row)},
          {"width", 300},
          {"height", 80},
          {"zIndex", 1}};
}

json::object as_object(const json::value *elements) {
  if (elements && elements->is_object())
    return elements->as_object();
  return {};
}

} // namespace

json::value normalise_element(const json::value &element) {
  if (!element.is_object())
    return element;
  json::object out = element.as_object();
  auto *cells = out.if_contains("targetCells");
  if (cells && cells->is_array())
    return out;

  json::array target_cells;
  auto *cell = out.if_contains("targetCell");
  // An address that does not match still leaves an empty targetCells list in the result.
  if (is_upper_case_cell(cell)) {
    std::string address(cell->as_string());
    target_cells.push_back(
        json::object{{"sheet", "Report"}, {"cell", address}, {"displayName", "Ячейка " + address}});
  }
  out["targetCells"] = std::move(target_cells);

  // Looked up only after the insertion above, since adding a key may move the object's members and
  // invalidate earlier pointers.
  auto *order = out.if_contains("order");
  if (!order || order->is_null())
    out["order"] = 0;
  auto *layout = out.if_contains("layout");
  // The order is filled in by now, so an element without one lands in the first slot, at (50, 50).
  if (!layout || layout->is_null())
    out["layout"] = default_layout(out["order"]);
  return out;
}

bool same_elements(const json::value *stored, const json::value &sent) {
  if (sent.is_null())
    return !stored || stored->is_null() || (stored->is_object() && stored->as_object().empty());
  if (!sent.is_object())
    return false;
  json::object before = as_object(stored);
  const json::object &after = sent.as_object();
  // With equal sizes and each stored id found in the sent form, no additional sent id can slip
  // through.
  if (before.size() != after.size())
    return false;
  for (const auto &[id, element] : before) {
    auto *sent_element = after.if_contains(id);
    if (!sent_element || (*sent_element != element && *sent_element != normalise_element(element)))
      return false;
  }
  return true;
}

} // namespace kalvor::backend
