#pragma once
// What a route handler sees of a request and gives back, independent of the network layer.

#include <boost/json.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kalvor::backend {

struct Request {
  std::string method;                         // "GET", "POST", ...
  std::string path;                           // without the query string
  std::map<std::string, std::string> query;   // decoded query parameters
  std::map<std::string, std::string> headers; // names in lower case
  std::string body;
  std::string peer; // the connection's remote address

  std::string header(const std::string &lower_case_name) const {
    auto it = headers.find(lower_case_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  // Shared so that a cached answer is sent without copying it.
  std::shared_ptr<const std::string> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

Response json_response(int status, const boost::json::value &value);
Response json_response(int status, std::shared_ptr<const std::string> serialized);
Response error_response(int status, const std::string &message);

// A failure a person can act on: answered as {"message": what()} with `status`.
class ApiError : public std::runtime_error {
public:
  ApiError(int status, const std::string &message) : std::runtime_error(message), status(status) {}
  int status;
};

} // namespace kalvor::backend
