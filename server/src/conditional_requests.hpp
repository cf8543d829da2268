#pragma once

#include <string_view>

namespace kalvor {

// The outcome of the conditional headers of a request for an embedded file. The files carry no
// entity tag and no modification time, so only "*" can match a tag condition.
enum class Precondition { proceed, not_modified, failed };

Precondition evaluate_preconditions(std::string_view method, std::string_view if_match,
                                    std::string_view if_none_match);

// Whether a Range header may be honoured given the request's If-Range header: any validator
// disables ranges for GET and HEAD, since nothing here can match it.
bool if_range_allows_ranges(std::string_view method, std::string_view if_range);

} // namespace kalvor
