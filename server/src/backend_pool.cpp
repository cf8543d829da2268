/*
 * Hands out backend connections to coroutines and takes them back for later requests. acquire()
 * looks first among the idle connections of the calling coroutine's own event loop and falls back
 * to connect(), which dials the backend or its proxy and for https also sets up a tunnel through
 * the proxy and runs the TLS handshake. Failures on that path come back as text in the variant.
 * The idle lists have no lock, so release() must run on the thread of the loop that owns the
 * connection.
 */
#include "backend_pool.hpp"

#include "awaitable_tokens.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>

namespace kalvor {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr auto connect_limit = std::chrono::seconds(30);
constexpr auto idle_limit = std::chrono::seconds(90);
// Backends keep idle connections open for seconds at least; one returned more recently than this
// is taken without asking the system whether the backend has closed it meanwhile. (A request
// without a body that finds it closed all the same is retried on a new connection.)
constexpr auto trusted_idle_time = std::chrono::milliseconds(500);
constexpr std::size_t max_idle_connections_per_loop = 64;

// A colon in the host marks an IPv6 literal, which needs brackets to keep the port apart: "::1"
// and "8000" give "[::1]:8000", while "localhost" gives "localhost:8000".
std::string address_text(const std::string &host, const std::string &port) {
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

// The null context doubles as the mark of plain http: connect(), request_line_target() and
// proxy_authorization() test the pointer, not the scheme. For https the certificate must chain to
// the system's default authorities.
std::unique_ptr<asio::ssl::context> make_tls_context(bool https) {
  if (!https)
    return nullptr;
  auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
  context->set_default_verify_paths();
  context->set_verify_mode(asio::ssl::verify_peer);
  return context;
}

} // namespace

// Keeps a reference to the backend, which must therefore outlive the pool. An error in the proxy
// settings does not fail here; connect() returns it each time.
BackendPool::BackendPool(const BackendUrl &backend, const ProxySettings &proxies,
                         const std::vector<asio::execution_context *> &loops)
    : backend_(backend), tls_(make_tls_context(backend.is_https())) {
  const ProxySettings::Choice choice =
      proxies.for_backend(backend.is_https(), backend.host, backend.port);
  proxy_ = choice.proxy;
  proxy_error_ = choice.error;
  for (const asio::execution_context *loop : loops)
    idle_.push_back({loop, {}});
}

// Compares contexts by address. The pointer stays valid because idle_ gains no entries after
// construction; null means a loop the constructor was not given.
BackendPool::IdleConnections *
BackendPool::idle_connections_of(const asio::any_io_executor &executor) {
  const asio::execution_context *loop = &asio::query(executor, asio::execution::context);
  const auto found = std::find_if(idle_.begin(), idle_.end(),
                                  [&](const IdleConnections &idle) { return idle.loop == loop; });
  return found == idle_.end() ? nullptr : &*found;
}

// Takes the most recently returned connection, which is the least likely to have been closed by
// the backend meanwhile; the oldest ones are dropped once they have idled too long.
std::unique_ptr<BackendStream> BackendPool::take_idle(const asio::any_io_executor &executor) {
  IdleConnections *idle = idle_connections_of(executor);
  if (!idle)
    return nullptr;
  const auto now = std::chrono::steady_clock::now();
  const auto stale = [&](const std::unique_ptr<BackendStream> &stream) {
    return now - stream->idle_since >= idle_limit;
  };
  // release() appends with the current time, so the list runs from oldest to newest and the stale
  // connections form a prefix that ends at the first fresh one.
  const auto fresh = std::find_if_not(idle->streams.begin(), idle->streams.end(), stale);
  std::for_each(idle->streams.begin(), fresh, [](auto &stream) { stream->close(); });
  idle->streams.erase(idle->streams.begin(), fresh);
  while (!idle->streams.empty()) {
    std::unique_ptr<BackendStream> stream = std::move(idle->streams.back());
    idle->streams.pop_back();
    if (now - stream->idle_since < trusted_idle_time || !stream->looks_closed())
      return stream;
    stream->close();
  }
  return nullptr;
}

void BackendPool::release(std::unique_ptr<BackendStream> stream) {
  IdleConnections *idle = idle_connections_of(stream->get_executor());
  if (!idle || idle->streams.size() >= max_idle_connections_per_loop) {
    stream->close();
    return;
  }
  stream->idle_since = std::chrono::steady_clock::now();
  idle->streams.push_back(std::move(stream));
}

asio::awaitable<std::variant<BackendPool::Lease, std::string>> BackendPool::acquire() {
  if (auto idle = take_idle(co_await asio::this_coro::executor))
    co_return Lease{std::move(idle), true};
  co_return co_await connect();
}

asio::awaitable<std::variant<BackendStream::Plain, std::string>>
BackendPool::open_tcp(const std::string &host, const std::string &port) {
  const auto executor = co_await asio::this_coro::executor;
  tcp::resolver resolver(executor);
  tcp::socket socket(executor);
  asio::steady_timer timer(executor, connect_limit);
  const auto resolve_and_connect = [&]() -> asio::awaitable<boost::system::error_code> {
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(host, port, as_result);
    if (resolve_error)
      co_return resolve_error;
    auto [connect_error, endpoint] = co_await asio::async_connect(socket, endpoints, as_result);
    co_return connect_error;
  };
  // The side that finishes first cancels the other. With as_result an error also counts as
  // finishing, so a refused connection ends the race at once instead of waiting for the timer;
  // index 1 means the timer won.
  auto outcome = co_await (resolve_and_connect() || timer.async_wait(as_result));
  if (outcome.index() == 1)
    co_return "dial tcp " + address_text(host, port) + ": i/o timeout";
  if (const auto error = std::get<0>(outcome))
    co_return "dial tcp " + address_text(host, port) + ": " + error.message();
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  // Asynchronous operations ignore this; it lets the idle check peek without blocking.
  socket.non_blocking(true, ignored);
  co_return std::move(socket);
}

asio::awaitable<std::optional<std::string>> BackendPool::open_tunnel(BackendStream::Plain &socket) {
  const std::string authority = address_text(backend_.host, backend_.port);
  http::request<http::empty_body> request{http::verb::connect, authority, 11};
  request.set(http::field::host, authority);
  if (!proxy_->authorization.empty())
    request.set(http::field::proxy_authorization, proxy_->authorization);
  if (auto [error, n] = co_await http::async_write(socket, request, as_result); error)
    co_return "proxy " + proxy_->host + ": " + error.message();
  boost::beast::flat_buffer buffer;
  http::response_parser<http::empty_body> answer;
  // Tells the parser to expect no body: after a successful CONNECT, what follows the header
  // belongs to the tunnel.
  answer.skip(true);
  if (auto [error, n] = co_await http::async_read_header(socket, buffer, answer, as_result); error)
    co_return "proxy " + proxy_->host + ": " + error.message();
  if (answer.get().result_int() != 200)
    co_return "proxy refused the tunnel: " + std::to_string(answer.get().result_int());
  co_return std::nullopt;
}

asio::awaitable<std::variant<BackendPool::Lease, std::string>> BackendPool::connect() {
  if (!proxy_error_.empty())
    co_return proxy_error_;
  const std::string &host = proxy_ ? proxy_->host : backend_.host;
  const std::string &port = proxy_ ? proxy_->port : backend_.port;
  auto opened = co_await open_tcp(host, port);
  if (auto *error = std::get_if<std::string>(&opened))
    co_return std::move(*error);
  BackendStream::Plain socket = std::get<BackendStream::Plain>(std::move(opened));
  if (!tls_)
    co_return Lease{std::make_unique<BackendStream>(std::move(socket)), false};

  // The tunnel comes before TLS because the handshake must reach the backend, not the proxy. Plain
  // http needs no tunnel and has returned above.
  if (proxy_)
    if (auto error = co_await open_tunnel(socket))
      co_return std::move(*error);
  BackendStream::Secure secure(std::move(socket), *tls_);
  // The name sent in the handshake and the name checked in the certificate are both the backend's,
  // even when the socket leads to a proxy. Checking the chain alone would accept another host's
  // valid certificate.
  SSL_set_tlsext_host_name(secure.native_handle(), backend_.host.c_str());
  secure.set_verify_callback(asio::ssl::host_name_verification(backend_.host));
  if (auto [error] = co_await secure.async_handshake(asio::ssl::stream_base::client, as_result);
      error)
    co_return "tls: " + error.message();
  co_return Lease{std::make_unique<BackendStream>(std::move(secure)), false};
}

std::string BackendPool::request_line_target(const std::string &origin_target) const {
  if (proxy_ && !tls_)
    return "http://" + backend_.host_header + origin_target;
  return origin_target;
}

// For https the credentials went out with the CONNECT request and must not travel on to the
// backend. The static string keeps the returned reference valid.
const std::string &BackendPool::proxy_authorization() const {
  static const std::string none;
  return proxy_ && !tls_ ? proxy_->authorization : none;
}

} // namespace kalvor
