/*
 * Checks the choice of proxy against made-up environments, without touching the real one. The
 * tests cover picking the setting by scheme, the forms an exclusion can take, the loopback rule,
 * and settings that are ignored or refused.
 */
#include "proxy_settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kalvor {
namespace {

ProxySettings settings(std::map<std::string, std::string> env) {
  // The map is captured by value, so the lookup does not depend on the parameter's lifetime.
  return ProxySettings::from_environment([env](const char *name) -> std::optional<std::string> {
    const auto it = env.find(name);
    if (it == env.end())
      return std::nullopt;
    return it->second;
  });
}

TEST(ProxySettings, UsesTheProxyOfTheBackendsSchemeUnlessExcluded) {
  // The lower-case https_proxy exercises the fallback name and an address without a scheme; the
  // blank before .corp must be trimmed for that entry to match.
  const ProxySettings proxies = settings({{"HTTP_PROXY", "http://user:pw@proxy:3128"},
                                          {"https_proxy", "secure-proxy:8443"},
                                          {"NO_PROXY", "internal.lan, .corp,10.0.0.0/8,api:81"}});
  const auto http = proxies.for_backend(false, "backend.example", "80");
  ASSERT_TRUE(http.proxy);
  EXPECT_EQ(http.proxy->host, "proxy");
  EXPECT_EQ(http.proxy->port, "3128");
  EXPECT_EQ(http.proxy->authorization, "Basic dXNlcjpwdw==");
  const auto https = proxies.for_backend(true, "backend.example", "443");
  ASSERT_TRUE(https.proxy);
  EXPECT_EQ(https.proxy->host, "secure-proxy");
  EXPECT_EQ(https.proxy->port, "8443");

  for (const char *excluded : {"internal.lan", "a.internal.lan", "x.corp", "corp", "10.1.2.3"})
    EXPECT_FALSE(proxies.for_backend(false, excluded, "80").proxy) << excluded;
  // The same host on two ports shows that api:81 excludes only port 81.
  EXPECT_FALSE(proxies.for_backend(false, "api", "81").proxy);
  EXPECT_TRUE(proxies.for_backend(false, "api", "80").proxy);
  EXPECT_TRUE(proxies.for_backend(false, "notinternal.lan", "80").proxy);
}

TEST(ProxySettings, LoopbackBackendsAreAlwaysReachedDirectly) {
  // NO_PROXY is left unset, so only the loopback rule can explain a direct connection.
  const ProxySettings proxies = settings({{"HTTP_PROXY", "http://proxy:3128"}});
  for (const char *host : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1"})
    EXPECT_FALSE(proxies.for_backend(false, host, "8000").proxy) << host;
}

TEST(ProxySettings, IgnoresHttpProxyUnderCgiAndReportsUnusableSettings) {
  EXPECT_FALSE(settings({{"HTTP_PROXY", "http://p:1"}, {"REQUEST_METHOD", "GET"}})
                   .for_backend(false, "b", "80")
                   .proxy);
  EXPECT_FALSE(settings({{"NO_PROXY", "*"}, {"HTTP_PROXY", "http://p:1"}})
                   .for_backend(false, "b", "80")
                   .proxy);
  // An unsupported scheme must give an error as well as no proxy, or it would look like a direct
  // connection.
  const auto socks = settings({{"HTTP_PROXY", "socks5://p:1"}}).for_backend(false, "b", "80");
  EXPECT_FALSE(socks.proxy);
  EXPECT_EQ(socks.error, "proxy scheme socks5 is not supported");
}

} // namespace
} // namespace kalvor
