#pragma once
// A template's input form as stored: an object of elements keyed by element id.

#include <boost/json.hpp>

namespace kalvor::backend {

// Turns an element of the older single-cell form ("targetCell") into the form the browser holds
// and sends back; an element that has a "targetCells" list is returned unchanged.
boost::json::value normalise_element(const boost::json::value &element);

// Whether `sent` is what the browser sends back for `stored` when nobody edited it: equal as JSON
// values, with key order ignored and stored elements of the older form normalised. A missing or
// null elements object counts as an empty one.
bool same_elements(const boost::json::value *stored, const boost::json::value &sent);

} // namespace kalvor::backend
