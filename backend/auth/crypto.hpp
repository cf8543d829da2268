#pragma once

#include <string>
#include <string_view>

namespace kalvor::backend {

std::string random_bytes(std::size_t count);
std::string to_hex(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);

// Work factor of new password hashes; stored with each hash so that it can be raised later.
inline constexpr int password_iterations = 600000;

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a random 16-byte salt.
std::string hash_password(std::string_view password, int iterations = password_iterations);
// Recomputes the stored hash for `password` and compares in constant time. False for a stored
// text of another form.
bool verify_password(std::string_view password, std::string_view stored);

} // namespace kalvor::backend
