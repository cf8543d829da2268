/*
 * Fills in what an element may lack, namely its cell list, order and layout, and decides whether
 * sent elements equal the stored ones. The comparison accepts an element either exactly as stored
 * or in its filled-in form, so same_elements relies on normalise_element giving the same result
 * for the same input.
 */
#include "elements.hpp"

#include <cmath>
#include <regex>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

// A null pointer or a non-string gives false; "B12" passes, "b12" and "B" do not.
bool is_upper_case_cell(const json::value *cell) {
  static const std::regex address("^[A-Z]+[0-9]+$");
  return cell && cell->is_string() && std::regex_match(std::string(cell->as_string()), address);
}

// Three 300-pixel columns with 20-pixel gaps, rows 100 pixels apart, from (50, 50).
json::object default_layout(std::int64_t index) {
  // Index 4 gives column 1 and row 1, hence x = 370 and y = 150.
  std::int64_t column = index % 3;
  std::int64_t row = index / 3;
  return {{"x", 50 + 320 * column},
          {"y", 50 + 100 * row},
          {"width", 300},
          {"height", 80},
          {"zIndex", 1}};
}

std::int64_t layout_index(const json::value &order) {
  if (order.is_int64())
    return order.as_int64();
  if (order.is_uint64())
    return static_cast<std::int64_t>(order.as_uint64());
  if (order.is_double() && std::isfinite(order.as_double()))
    return static_cast<std::int64_t>(order.as_double());
  // Null, text and non-finite numbers take the first slot.
  return 0;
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
  // An existing array, even an empty one, ends the work here: order and layout are then left as
  // they came.
  if (cells && cells->is_array())
    return out;

  json::array target_cells;
  auto *cell = out.if_contains("targetCell");
  if (is_upper_case_cell(cell)) {
    std::string address(cell->as_string());
    target_cells.push_back(
        json::object{{"sheet", "Report"}, {"cell", address}, {"displayName", "Ячейка " + address}});
  }
  // `cell` must not be used after this: inserting a key may move the object's storage.
  out["targetCells"] = std::move(target_cells);

  auto *order = out.if_contains("order");
  if (!order || order->is_null())
    out["order"] = 0;
  // Needs "order" filled in above, since the layout is derived from it.
  if (!out.contains("layout"))
    out["layout"] = default_layout(layout_index(out["order"]));
  return out;
}

bool same_elements(const json::value *stored, const json::value &sent) {
  if (sent.is_null())
    return !stored || stored->is_null() || (stored->is_object() && stored->as_object().empty());
  if (!sent.is_object())
    return false;
  json::object before = as_object(stored);
  const json::object &after = sent.as_object();
  // With equal sizes, finding each stored id among the sent ones also rules out extra sent ids.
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
