/*
 * Builds JSON answers in steps: an error message becomes an object, the object is serialized, and
 * the shared text becomes the body.
 */
#include "http/types.hpp"

namespace kalvor::backend {

Response json_response(int status, std::shared_ptr<const std::string> serialized) {
  Response response;
  response.status = status;
  response.body = std::move(serialized);
  return response;
}

Response json_response(int status, const boost::json::value &value) {
  return json_response(status, std::make_shared<const std::string>(boost::json::serialize(value)));
}

Response error_response(int status, const std::string &message) {
  // The object converts to a json::value, which selects the serializing overload.
  return json_response(status, boost::json::object{{"message", message}});
}

} // namespace kalvor::backend
