// HTTPS through WinHTTP, the system's own client: certificates are checked against the
// Windows store, redirections are never followed, and each blocking step gets only the
// time that is left of the total.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>

#include "platform/https_get.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/version.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one WinHTTP handle and closes it when the scope ends; copying is refused, so no handle is
// closed twice. Because the session, connection and request handles are declared in that order,
// they close in reverse order.
class Handle {
public:
    explicit Handle(HINTERNET handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr) ::WinHttpCloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// WinHTTP's own codes have their texts in winhttp.dll, not in the system's table.
std::string errorText(DWORD code) {
    // Codes in WinHTTP's range are looked up in winhttp.dll's own message table, in US English;
    // any other code goes to the system's text.
    if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) {
        wchar_t* buffer = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
            ::GetModuleHandleW(L"winhttp.dll"), code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
            reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length > 0 && buffer != nullptr) {
            std::wstring text(buffer, length);
            ::LocalFree(buffer);
            // Message texts end with a line break, so trailing CR, LF and spaces are trimmed to
            // keep the error on one line.
            while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
                text.pop_back();
            }
            return narrow(text);
        }
        // When the DLL has no text for the code, the bare number is shown.
        return "WinHTTP error " + std::to_string(code);
    }
    return windowsErrorText(code);
}

// Only these statuses count as redirections. Since WinHTTP is told never to follow them, such a
// response comes back to the caller as it is.
bool redirectStatus(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Holds what every step of one request shares: the error prefix that names the URL, and the single
// deadline, fixed at construction, that all steps draw their time from.
class Request {
public:
    Request(const std::string& url, std::chrono::seconds timeout)
        : lead_("Get \"" + url + "\": "), deadline_(Clock::now() + timeout) {}

    [[noreturn]] void fail(DWORD code) const { throw support::Error(lead_ + errorText(code)); }
    void check(BOOL ok) const {
        if (!ok) fail(::GetLastError());
    }

    // The next blocking step may take what is left of the total time, and no more.
    void limit(HINTERNET handle) const {
        // With a 30 s total and 12.4 s spent, left is 17600 ms, and all four timeouts (resolve,
        // connect, send, receive) get 17600.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) throw support::Error(lead_ + "Client.Timeout exceeded");
        // WinHttpSetTimeouts takes int milliseconds, so a longer remainder is capped at INT_MAX.
        const int ms = static_cast<int>(std::min<long long>(left, 0x7fffffff));
        check(::WinHttpSetTimeouts(handle, ms, ms, ms, ms));
    }

private:
    std::string lead_;
    Clock::time_point deadline_;
};

}  // namespace

HttpsResponse httpsGet(const std::string& url, std::uint64_t limit, std::chrono::seconds timeout) {
    const Request request(url, timeout);
    const std::wstring wide = widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A nonzero length with a null pointer makes WinHttpCrackUrl point into `wide` rather than
    // copy, so `wide` must stay alive until host and path are built.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    request.check(::WinHttpCrackUrl(wide.c_str(), 0, 0, &parts));
    // Plain HTTP is refused before any connection is made.
    if (parts.nScheme != INTERNET_SCHEME_HTTPS) throw support::Error("HTTPS obrigatório");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.lpszExtraInfo != nullptr) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    const Handle session(::WinHttpOpen(widen(std::string("velora/") + support::kVersion).c_str(),
                                       WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) request.fail(::GetLastError());
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    // The policy is set on both the session and the request handle, so a 3xx status is returned
    // instead of being followed.
    request.check(::WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never));
    request.limit(session.get());
    const Handle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) request.fail(::GetLastError());
    // WINHTTP_FLAG_SECURE makes the request use TLS, on the port taken from the URL.
    const Handle get(::WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                          WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (!get) request.fail(::GetLastError());
    request.check(::WinHttpSetOption(get.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never));

    request.limit(get.get());
    request.check(::WinHttpSendRequest(get.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0));
    // The request handle gets a fresh remainder before each blocking call, so send, receive and
    // every read together stay within the total.
    request.limit(get.get());
    request.check(::WinHttpReceiveResponse(get.get(), nullptr));

    HttpsResponse response;
    DWORD status = 0;
    DWORD size = sizeof status;
    request.check(::WinHttpQueryHeaders(get.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX));
    response.status = static_cast<int>(status);
    // Asking for the size of the Location header tells whether there is one.
    size = 0;
    // With no output buffer, a present header fails with ERROR_INSUFFICIENT_BUFFER, and a missing
    // one fails with another code.
    const BOOL noRoom = ::WinHttpQueryHeaders(get.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                                              WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    const bool hasLocation = !noRoom && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    response.redirect = redirectStatus(status) && hasLocation;

    // At most limit + 1 bytes: one more than allowed is enough to refuse the body.
    const std::size_t room = static_cast<std::size_t>(limit) + 1;
    char buffer[16384];
    // The loop stops once limit + 1 bytes are held or the body ends. With limit 10, room is 11,
    // and a 20-byte body yields 11 bytes, which shows the caller that it is too long.
    while (response.body.size() < room) {
        request.limit(get.get());
        DWORD read = 0;
        // Each read asks for no more than what is left of room.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, room - response.body.size()));
        request.check(::WinHttpReadData(get.get(), buffer, wanted, &read));
        // A zero-byte read marks the end of the body.
        if (read == 0) break;
        response.body.append(buffer, read);
    }
    return response;
}

}  // namespace platform
