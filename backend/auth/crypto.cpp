/*
 * Supplies the random bytes, hex text, SHA-256 and password hashing that logins and sessions rest
 * on, using OpenSSL. hash_password joins its parameters, a fresh salt and the derived key into one
 * text; verify_password splits that text and derives the key again with the same parameters.
 * Nothing here keeps state.
 */
#include "auth/crypto.hpp"

#include "common/hex.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kalvor::backend {
namespace {

// Also the length verify_password demands of a stored hash, so changing it makes existing hashes
// fail.
constexpr std::size_t derived_length = 32;

std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  std::string out(derived_length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char *>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()),
                        reinterpret_cast<unsigned char *>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

// An odd length or a character that is not a hex digit gives nullopt.
std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0)
    return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int byte = common::hex_byte_value(hex[i], hex[i + 1]);
    if (byte < 0)
      return std::nullopt;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    auto end = text.find(separator, start);
    // For the last part `end` is npos, and substr cuts the oversized length at the end of the
    // text. Empty parts are kept, so "a$$b" gives three.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos)
      return parts;
    start = end + 1;
  }
}

} // namespace

std::string random_bytes(std::size_t count) {
  std::string out(count, '\0');
  // Throwing matters: `out` is still all zeros here and must not pass for random bytes.
  if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("the system's random source failed");
  return out;
}

std::string to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // unsigned char keeps bytes from 0x80 up from becoming negative indexes; 0xAF gives "af".
  for (unsigned char byte : bytes) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0f]);
  }
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), digest);
  return to_hex(std::string_view(reinterpret_cast<const char *>(digest), sizeof digest));
}

std::string hash_password(std::string_view password, int iterations) {
  std::string salt = random_bytes(16);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + to_hex(salt) + "$" +
         to_hex(pbkdf2(password, salt, iterations));
}

bool verify_password(std::string_view password, std::string_view stored) {
  auto parts = split(stored, '$');
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
    return false;
  int iterations = 0;
  // The count comes from the stored text, not from password_iterations, so hashes made with
  // another count still verify.
  auto [end, error] =
      std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  auto salt = from_hex(parts[2]);
  auto expected = from_hex(parts[3]);
  // The length test also keeps the comparison below, which reads derived_length bytes from both
  // sides, within bounds.
  if (error != std::errc() || iterations <= 0 || !salt || !expected ||
      expected->size() != derived_length)
    return false;
  std::string actual = pbkdf2(password, *salt, iterations);
  return CRYPTO_memcmp(actual.data(), expected->data(), derived_length) == 0;
}

} // namespace kalvor::backend
