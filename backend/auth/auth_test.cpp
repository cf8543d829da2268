/*
 * Tests login, sessions, the attempt limits and the stored administrator password. Most AuthTest
 * cases send hand-built requests straight to an Api, which lets each one choose its peer address
 * and X-Forwarded-For; two use Auth or LoginLimiter directly. Tests that log in call
 * admin_cookie() first, because it stores the password they use. The AdminPasswordTest cases work
 * without an Api, each on a database in its own temporary directory.
 */
#include "test_support.hpp"

#include "auth/auth.hpp"
#include "auth/crypto.hpp"
#include "store/sessions.hpp"
#include "store/settings.hpp"

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;

// Adds requests whose peer and forwarded header the test picks, since those two decide which
// client an attempt is counted for.
class AuthTest : public ApiTest {
protected:
  // Static and separate from login(), so the same request can be sent from several threads or to a
  // second Api. The default peer is loopback, which counts as our own server, so forwarded_for
  // then names the client.
  static Request login_request(const std::string &password, const std::string &peer = "127.0.0.1",
                               const std::string &forwarded_for = "") {
    Request request;
    request.method = "POST";
    request.path = "/auth/login";
    request.headers = {{"content-type", "application/json"}};
    if (!forwarded_for.empty())
      request.headers["x-forwarded-for"] = forwarded_for;
    request.body = json::serialize(json::object{{"password", password}});
    request.peer = peer;
    return request;
  }
  Response login(const std::string &password, const std::string &peer = "127.0.0.1",
                 const std::string &forwarded_for = "") {
    return api_->handle(login_request(password, peer, forwarded_for));
  }
  static Request with_cookie(const char *method, const char *path, const std::string &cookie) {
    Request request;
    request.method = method;
    request.path = path;
    request.headers = {{"cookie", cookie}};
    request.peer = "127.0.0.1";
    return request;
  }
  // Returns the first Set-Cookie value, or an empty string when the response sets none.
  static std::string set_cookie(const Response &response) {
    for (const auto &[name, value] : response.headers)
      if (name == "Set-Cookie")
        return value;
    return {};
  }
};

TEST_F(AuthTest, LoginSetsASessionCookieThatOpensProtectedWrites) {
  admin_cookie(); // stores the test password
  auto wrong = login("wrong");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(message_of(wrong), "Неверный пароль");
  EXPECT_TRUE(set_cookie(wrong).empty());

  auto response = login(test_password);
  ASSERT_EQ(response.status, 200);
  std::string cookie = set_cookie(response);
  // 86400 seconds are the 24 hours of session_lifetime.
  for (const char *attribute : {"HttpOnly", "SameSite=Strict", "Path=/", "Max-Age=86400"})
    EXPECT_NE(cookie.find(attribute), std::string::npos) << attribute;
  // The token is the 64 hex digits after the first "=". The body must show only its SHA-256, never
  // the token.
  std::string token = cookie.substr(cookie.find('=') + 1, 64);
  auto answer = body_of(response).as_object();
  EXPECT_EQ(answer.at("session"), sha256_hex(token));
  EXPECT_TRUE(answer.at("expires_at").is_string());

  // A browser sends back only name=value, so the attributes are cut off at the first semicolon.
  // The "a=b; " in front checks that another cookie and the space after it are skipped.
  auto session =
      call("GET", "/auth/session", "", {{"cookie", "a=b; " + cookie.substr(0, cookie.find(';'))}});
  EXPECT_EQ(body_of(session).at("admin"), true);
  EXPECT_EQ(body_of(session).at("expires_at"), answer.at("expires_at"));
  EXPECT_EQ(body_of(call("GET", "/auth/session", "", {})).at("admin"), false);

  std::map<std::string, std::string> with_cookie{{"cookie", cookie.substr(0, cookie.find(';'))}};
  EXPECT_EQ(call("POST", "/auth/logout", "", with_cookie).status, 200);
  // The same cookie is sent again after logout: the session must be gone on the server, not merely
  // cleared in the browser.
  EXPECT_EQ(body_of(call("GET", "/auth/session", "", with_cookie)).at("admin"), false);
}

TEST_F(AuthTest, FailedLoginsAreLimitedPerClientAddress) {
  admin_cookie();
  // The peer is loopback, so all ten failures are counted for 203.0.113.5.
  for (int i = 0; i < LoginLimiter::max_failures; ++i)
    ASSERT_EQ(login("wrong", "127.0.0.1", "203.0.113.5").status, 401);
  // Even the right password gets 429 here, because the attempt is reserved before the password is
  // looked at.
  auto limited = login(test_password, "127.0.0.1", "203.0.113.5");
  EXPECT_EQ(limited.status, 429);
  EXPECT_FALSE(message_of(limited).empty());
  // Another client behind our server, and a remote peer whose forwarded header is not trusted.
  EXPECT_EQ(login(test_password, "127.0.0.1", "203.0.113.5, 198.51.100.7").status, 200);
  EXPECT_EQ(login(test_password, "192.0.2.1", "203.0.113.5").status, 200);
  // An IPv4-mapped and an IPv6 loopback peer are our own server too, so both logins fall on the
  // client that is already blocked.
  EXPECT_EQ(login(test_password, "::ffff:127.0.0.1", "203.0.113.5").status, 429);
  EXPECT_EQ(login(test_password, "::1", "203.0.113.5").status, 429);
}

// Addresses are cheap to a client that sends its own X-Forwarded-For or owns many: past the
// overall bound logins wait for everyone, and sessions already open keep working.
TEST_F(AuthTest, FailedLoginsAreLimitedAcrossAllClients) {
  // The session must be opened before the limit is reached, as no login succeeds afterwards.
  std::string cookie = admin_cookie();
  int refused = 0;
  // 105 guesses come from 105 addresses, one each, so the limit per client never applies. The
  // first 100 are reserved and answer 401, the last 5 get 429.
  for (int i = 0; i < LoginLimiter::max_failures_overall + 5; ++i)
    refused += login("wrong", "127.0.0.1", "203.0.113." + std::to_string(i)).status == 429;
  EXPECT_EQ(refused, 5);
  // A client that has not failed once, using the right password, has to wait as well.
  EXPECT_EQ(login(test_password, "192.0.2.77").status, 429);
  EXPECT_EQ(body_of(call("GET", "/auth/session", "", {{"cookie", cookie}})).at("admin"), true);
}

TEST_F(AuthTest, OnlyTheTrustedProxyNamesTheClient) {
  // Naming an address replaces the loopback rule instead of adding to it.
  Auth auth(*store_, TrustedProxy{"10.0.0.2"});
  Request request;
  request.headers["x-forwarded-for"] = "198.51.100.1, 203.0.113.5";
  request.peer = "10.0.0.2";
  EXPECT_EQ(auth.client_address(request), "203.0.113.5");
  request.peer = "::ffff:10.0.0.2";
  EXPECT_EQ(auth.client_address(request), "203.0.113.5");
  // Loopback peers are no longer believed once another address is named, so each of these is
  // counted under its own address despite the header.
  for (const char *peer : {"127.0.0.1", "::1", "10.0.0.3"}) {
    request.peer = peer;
    EXPECT_EQ(auth.client_address(request), peer);
  }
}

TEST_F(AuthTest, AttemptsExpireAfterTheWindowOrWhenForgiven) {
  // The limiter takes the time as an argument, so the test moves through the window without
  // sleeping.
  LoginLimiter limiter(*store_);
  auto start = std::chrono::system_clock::now();
  std::vector<std::int64_t> attempts;
  for (int i = 0; i < LoginLimiter::max_failures; ++i) {
    auto attempt = limiter.try_reserve("a", start);
    ASSERT_TRUE(attempt);
    attempts.push_back(*attempt);
  }
  // 59 seconds later all ten attempts are still inside the 60-second window.
  EXPECT_FALSE(limiter.try_reserve("a", start + std::chrono::seconds(59)));
  EXPECT_TRUE(limiter.try_reserve("b", start));

  // Forgiving one leaves nine, so exactly one more fits before the client is blocked again.
  limiter.forgive(attempts.back());
  EXPECT_TRUE(limiter.try_reserve("a", start + std::chrono::seconds(1)));
  EXPECT_FALSE(limiter.try_reserve("a", start + std::chrono::seconds(1)));
  // The attempt made a second later still counts when the first ones have expired.
  EXPECT_TRUE(limiter.try_reserve("a", start + LoginLimiter::window));
  // At 60 seconds the nine attempts made at the start are gone. The one from second 1 and the one
  // just added make two, and these eight fill the limit of ten, so the next is refused.
  for (int i = 2; i < LoginLimiter::max_failures; ++i)
    ASSERT_TRUE(limiter.try_reserve("a", start + LoginLimiter::window));
  EXPECT_FALSE(limiter.try_reserve("a", start + LoginLimiter::window));
}

// A reservation counts and stores in one write, so guesses sent together cannot slip past.
TEST_F(AuthTest, ParallelGuessesAreCountedToo) {
  admin_cookie();
  // Atomic because all four threads add to it.
  std::atomic<int> refused{0};
  std::vector<std::thread> guessers;
  for (int thread = 0; thread < 4; ++thread)
    guessers.emplace_back([&] {
      for (int i = 0; i < LoginLimiter::max_failures; ++i)
        refused += api_->handle(login_request("wrong", "192.0.2.3")).status == 429;
    });
  for (auto &guesser : guessers)
    guesser.join();
  // Four threads send 40 guesses for one client: 10 get a place and 30 are refused. If two threads
  // could take the same place, fewer would be refused.
  EXPECT_EQ(refused, 3 * LoginLimiter::max_failures);
}

// Several processes share the database: a second Store and Api on it stand for another one.
TEST_F(AuthTest, LimitsAndSessionsHoldAcrossProcesses) {
  std::string cookie = admin_cookie();
  Store other_store(database_.location());
  Api other(other_store, FileSettings{});
  // Even turns go to `other`, odd ones to api_, five each. Neither reaches ten alone, so the
  // refusals below show that the count is kept in the database.
  for (int i = 0; i < LoginLimiter::max_failures; ++i)
    ASSERT_EQ((i % 2 ? *api_ : other).handle(login_request("wrong", "192.0.2.9")).status, 401);
  EXPECT_EQ(api_->handle(login_request(test_password, "192.0.2.9")).status, 429);
  EXPECT_EQ(other.handle(login_request(test_password, "192.0.2.9")).status, 429);

  // Asks one Api whether it accepts the cookie, so a session opened through the first can be
  // checked in both.
  auto admin_in = [&](Api &api) {
    return body_of(api.handle(with_cookie("GET", "/auth/session", cookie))).at("admin");
  };
  EXPECT_EQ(admin_in(other), true);
  ASSERT_EQ(other.handle(with_cookie("POST", "/auth/logout", cookie)).status, 200);
  // The logout went to the other Api; this one must notice at once, which rules out keeping
  // sessions in memory.
  EXPECT_EQ(admin_in(*api_), false);
}

TEST_F(AuthTest, ProtectedWritesAnswer403AndOpenWritesStayOpen) {
  std::string id = create("/templates/", json::object{{"name", "T"}});
  // Only the template was created here; the ids 1 are placeholders. Answering 404 for them would
  // mean that the lookup ran before the access check.
  const std::pair<const char *, std::string> protected_writes[] = {
      {"POST", "/sheets/"},          {"PATCH", "/sheets/1"},
      {"PATCH", "/attributes/1"},    {"DELETE", "/attributes/1"},
      {"POST", "/laboratories/"},    {"PATCH", "/laboratories/1"},
      {"DELETE", "/laboratories/1"}, {"POST", "/files/upload?template_id=" + id},
  };
  // Invalid bodies too: the access check comes before any validation.
  struct Write {
    const char *method;
    std::string path, body;
  };
  const Write invalid_writes[] = {
      {"PATCH", "/templates/" + id, R"({"elements": 5})"},
      {"PATCH", "/templates/" + id, R"({"elements": {"e": {}}, "order": "x"})"},
      {"POST", "/sheets/", R"({"cells": 1})"},
  };
  for (const auto &write : invalid_writes)
    EXPECT_EQ(call(write.method, write.path, write.body).status, 403) << write.body;
  for (const auto &[method, path] : protected_writes) {
    auto response = call(method, path, "{}");
    EXPECT_EQ(response.status, 403) << method << " " << path;
    EXPECT_FALSE(message_of(response).empty());
  }
  // Creating these records needs no session, so a check added to one of these routes by mistake
  // fails here.
  const std::pair<const char *, const char *> open_writes[] = {
      {"/templates/", R"({"name": "T2"})"},
      {"/groups/", R"({"name": "G"})"},
      {"/attributes/", R"({"name": "A"})"},
      {"/standards/", R"({"name": "S"})"},
  };
  for (const auto &[path, body] : open_writes)
    EXPECT_EQ(call("POST", path, body).status, 201) << path;
}

// Reads the hash from the database itself, so the tests see what was stored and not what a login
// answers.
std::string stored_password_hash(Store &store) {
  return store.read([](Database &db) { return SettingsRepository(db).admin_password_hash(); })
      .value_or("");
}

TEST(AdminPasswordTest, StoredAsASlowHashAndGeneratedIntoAPrivateFile) {
  auto dir = make_temp_dir();
  {
    // The inner block closes the store and the database before the directory under them is
    // deleted.
    TestDatabase database(dir / "kalvor.db");
    Store store(database);
    auto note = ensure_admin_password(store, std::nullopt, dir / "admin-password.txt");
    ASSERT_TRUE(note);
    std::string password = read_binary(dir / "admin-password.txt");
    ASSERT_FALSE(password.empty());
    password.pop_back(); // the line end
    // The note is meant for the log, so it may name the file but not the password.
    EXPECT_EQ(note->find(password), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat((dir / "admin-password.txt").c_str(), &info), 0);
    // Mode 0600: only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto stored = stored_password_hash(store);
    // Pins the stored form and the iteration count; changing password_iterations means changing
    // this line.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$600000$", 0), 0u) << stored;
    EXPECT_EQ(stored.find(password), std::string::npos);
    EXPECT_TRUE(verify_password(password, stored));
    // One extra space must be enough to fail, so input may not be trimmed before hashing.
    EXPECT_FALSE(verify_password(password + " ", stored));
    // A database that already has a password keeps it.
    EXPECT_FALSE(ensure_admin_password(store, "other", dir / "admin-password.txt"));
    EXPECT_EQ(stored_password_hash(store), stored);
  }
  std::filesystem::remove_all(dir);
}

// Processes starting together on a new database: one password wins, and the file holds it.
TEST(AdminPasswordTest, OfProcessesStartingTogetherOneSetsThePassword) {
  auto dir = make_temp_dir();
  {
    TestDatabase database(dir / "kalvor.db");
    // Two Stores on one database play the part of two processes.
    Store first(database), second(database);
    std::optional<std::string> notes[2];
    std::thread other(
        [&] { notes[1] = ensure_admin_password(second, std::nullopt, dir / "b.txt"); });
    notes[0] = ensure_admin_password(first, std::nullopt, dir / "a.txt");
    other.join();
    // Exactly one call returns a note; the one that comes too late returns nothing.
    ASSERT_NE(notes[0].has_value(), notes[1].has_value());
    auto winner = dir / (notes[0] ? "a.txt" : "b.txt");
    // The loser must not leave a file, or someone could read a password there that never works.
    EXPECT_FALSE(std::filesystem::exists(dir / (notes[0] ? "b.txt" : "a.txt")));
    std::string password = read_binary(winner);
    password.pop_back();
    EXPECT_TRUE(verify_password(password, stored_password_hash(first)));
  }
  std::filesystem::remove_all(dir);
}

TEST(AdminPasswordTest, ChangingThePasswordEndsEverySession) {
  auto dir = make_temp_dir();
  {
    TestDatabase database(dir / "kalvor.db");
    Store store(database);
    set_admin_password(store, "first");
    // Added directly, with 64 letters in place of a token hash and an expiry far ahead, so only
    // the password change can end this session.
    store.write([](Database &db) {
      SessionRepository(db).add(std::string(64, 'a'), "9999-12-31T00:00:00.000Z");
    });
    set_admin_password(store, "second");
    EXPECT_TRUE(verify_password("second", stored_password_hash(store)));
    // Asked as of the year 2000, long before the expiry, so finding nothing means the row was
    // removed and did not just run out.
    auto live = store.read([](Database &db) {
      return SessionRepository(db).live_expiry(std::string(64, 'a'), "2000-01-01T00:00:00.000Z");
    });
    EXPECT_FALSE(live);
  }
  std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kalvor::backend::testing
