/*
 * Loads initial records from a JSON file and stores them through the insert functions that the
 * resources provide. Reading and storing are separate steps: file faults surface as runtime_error
 * before the store is touched, and faults in the entries as ApiError.
 */
#include "resources/seed.hpp"

#include "http/types.hpp"
#include "resources/attributes.hpp"
#include "resources/laboratories.hpp"
#include "resources/standards.hpp"

#include <fstream>
#include <functional>
#include <sstream>

namespace kalvor::backend {

namespace json = boost::json;

namespace {

using Insert = std::function<std::int64_t(Database &, const json::object &)>;

void insert_all(Database &db, const json::object &seed, const char *key, const Insert &insert) {
  auto *list = seed.if_contains(key);
  // A missing list is skipped, so a seed may hold just some of the three.
  if (!list)
    return;
  if (!list->is_array())
    throw ApiError(400, std::string("seed: \"") + key + "\" must be a list");
  for (const auto &entry : list->as_array()) {
    if (!entry.is_object())
      throw ApiError(400, std::string("seed: every entry of \"") + key + "\" must be an object");
    try {
      insert(db, entry.as_object());
    } catch (const ApiError &error) {
      // Keeps the original status and puts the list's key before the message, since the insert
      // function's error doesn't say which list failed.
      throw ApiError(error.status, std::string("seed: ") + key + ": " + error.what());
    }
  }
}

} // namespace

json::object read_seed(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read the seed file " + path);
  std::stringstream text;
  text << file.rdbuf();
  json::error_code error;
  json::value seed = json::parse(text.str(), error);
  if (error)
    throw std::runtime_error("the seed file " + path + " is not JSON: " + error.message());
  if (!seed.is_object())
    throw std::runtime_error("the seed file " + path + " must hold a JSON object");
  return std::move(seed.as_object());
}

void apply_seed(Store &store, const json::object &seed) {
  // A single write covers all three lists, so an exception from a later one also undoes the
  // earlier ones.
  store.write([&](Database &db) {
    insert_all(db, seed, "laboratories", insert_laboratory);
    insert_all(db, seed, "attributes", insert_attribute);
    insert_all(db, seed, "standards", insert_standard);
  });
}

} // namespace kalvor::backend
