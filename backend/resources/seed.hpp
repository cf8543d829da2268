#pragma once
// First-start data: {"laboratories": [...], "attributes": [...], "standards": [...]}, each entry
// in the form its resource's create request takes.

#include "store/store.hpp"

#include <boost/json.hpp>

#include <string>

namespace kalvor::backend {

// Reads and parses the file; throws std::runtime_error naming the file and the fault.
boost::json::object read_seed(const std::string &path);

// Stores all of it in one transaction, or nothing (throws ApiError naming the faulty field).
void apply_seed(Store &store, const boost::json::object &seed);

} // namespace kalvor::backend
