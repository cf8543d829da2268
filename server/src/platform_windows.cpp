#include "platform.hpp"

#include "content_types.hpp"

#include <boost/asio/detail/socket_option.hpp>

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

namespace kalvor::platform {
namespace {

// A registry value as text, or empty when it is missing or not a string.
std::wstring string_value(HKEY key, const wchar_t *name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size == 0)
    return {};
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(value.data()),
                       &size) != ERROR_SUCCESS)
    return {};
  value.resize(size / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0')
    value.pop_back();
  return value;
}

// Extensions and media types are ASCII; anything else is no usable registration.
std::string ascii(const std::wstring &text) {
  std::string out;
  for (const wchar_t c : text) {
    if (c > 0x7f)
      return {};
    out.push_back(static_cast<char>(c));
  }
  return out;
}

} // namespace

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

std::tm utc_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_s(&utc, &now);
  return utc;
}

void write_to_standard_error(const char *data, std::size_t size) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(error, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
      return; // nowhere left to report a failing standard error
    data += written;
    size -= written;
  }
}

// Here the address-reuse option would let a second server bind the same port and take its
// connections; the exclusive option keeps every other socket off it instead.
void allow_port_rebinding(boost::asio::ip::tcp::acceptor &acceptor,
                          boost::system::error_code &error) {
  using exclusive_address_use =
      boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  acceptor.set_option(exclusive_address_use(true), error);
}

// Sockets have no per-process limit here; only the C runtime's table of open files has one,
// 512 by default.
void raise_open_file_limit() { _setmaxstdio(8192); }

// Each extension key of HKEY_CLASSES_ROOT may name its type in the value "Content Type".
void add_system_content_types(ContentTypes &types) {
  std::wstring name(256, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    const LONG status = RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name.data(), &length, nullptr,
                                      nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS)
      return;
    if (status != ERROR_SUCCESS || length < 2 || name[0] != L'.')
      continue;
    HKEY key = nullptr;
    const std::wstring extension = name.substr(0, length);
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
      continue;
    const std::string type = ascii(string_value(key, L"Content Type"));
    RegCloseKey(key);
    const std::string ascii_extension = ascii(extension);
    if (!type.empty() && !ascii_extension.empty())
      types.add_registered_type(ascii_extension, type);
  }
}

SendableCopy::SendableCopy(SendableCopy &&other) noexcept : file_(std::exchange(other.file_, -1)) {}

SendableCopy::~SendableCopy() = default;

// Files are sent from memory: the embedded tree is in the program already.
std::optional<SendableCopy> SendableCopy::make(std::string_view) { return std::nullopt; }

SendableCopy::Progress SendableCopy::send_to(int, std::string_view &, std::size_t &,
                                             std::size_t) const {
  return Progress::failed;
}

} // namespace kalvor::platform
