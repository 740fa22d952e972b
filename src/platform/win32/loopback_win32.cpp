// Loopback TCP with Winsock; the peer's owner from the extended TCP table
// and that process's token.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cmath>
#include <memory>
#include <vector>

#include "os_handle_win32.h"
#include "platform/loopback.h"

namespace hdb::platform {

namespace {

constexpr int kOwnerAttempts = 50;
constexpr DWORD kOwnerPauseMs = 20;

// Winsock is started once for the life of the process.
bool winsock_ready() {
    static const bool ready = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

SOCKET as_socket(intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

sockaddr_in loopback_address(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

timeval as_timeval(double seconds) {
    const double clamped = seconds <= 0 ? 0 : seconds;
    timeval value{};
    value.tv_sec = static_cast<long>(clamped);
    value.tv_usec = static_cast<long>((clamped - std::floor(clamped)) * 1e6);
    return value;
}

// Whether the socket becomes readable (or writable) within the time.
bool wait_for(SOCKET socket, bool write, double timeout_seconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    fd_set errors;
    FD_ZERO(&errors);
    FD_SET(socket, &errors);
    timeval timeout = as_timeval(timeout_seconds);
    const int result = select(0, write ? nullptr : &set, write ? &set : nullptr, &errors, &timeout);
    return result > 0 && FD_ISSET(socket, &set);
}

std::optional<sockaddr_in> endpoint(SOCKET socket, bool peer) {
    sockaddr_in address{};
    int length = sizeof address;
    const int result = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                            : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0 || address.sin_family != AF_INET) {
        return std::nullopt;
    }
    return address;
}

// The process that owns the TCP endpoint `own` connected to `remote`.
std::optional<DWORD> endpoint_owner(const sockaddr_in& own, const sockaddr_in& remote) {
    std::vector<char> buffer;
    DWORD size = 0;
    DWORD result = ERROR_INSUFFICIENT_BUFFER;
    for (int attempt = 0; attempt < 4 && result == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(size + 1024);
        size = static_cast<DWORD>(buffer.size());
        result = GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET,
                                     TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    }
    if (result != NO_ERROR) {
        return std::nullopt;
    }
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& row = table->table[i];
        if (row.dwLocalAddr == own.sin_addr.s_addr &&
            static_cast<u_short>(row.dwLocalPort) == own.sin_port &&
            row.dwRemoteAddr == remote.sin_addr.s_addr &&
            static_cast<u_short>(row.dwRemotePort) == remote.sin_port) {
            return row.dwOwningPid;
        }
    }
    return std::nullopt;
}

// The user SID of a process's token, as bytes.
std::optional<std::vector<unsigned char>> token_user(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) {
        return std::nullopt;
    }
    const UniqueHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> data(size);
    if (!GetTokenInformation(token.get(), TokenUser, data.data(), size, &size)) {
        return std::nullopt;
    }
    const auto* user = reinterpret_cast<const TOKEN_USER*>(data.data());
    if (!IsValidSid(user->User.Sid)) {
        return std::nullopt;
    }
    const auto* sid = static_cast<const unsigned char*>(user->User.Sid);
    return std::vector<unsigned char>(sid, sid + GetLengthSid(user->User.Sid));
}

}  // namespace

void LoopbackSocket::close() {
    if (valid()) {
        closesocket(as_socket(handle_));
        handle_ = kNone;
    }
}

LoopbackSocket LoopbackSocket::listen(int backlog) {
    if (!winsock_ready()) {
        return {};
    }
    const SOCKET raw = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                  WSA_FLAG_NO_HANDLE_INHERIT);
    if (raw == INVALID_SOCKET) {
        return {};
    }
    LoopbackSocket socket(static_cast<intptr_t>(raw));
    // Nobody else may take over the port while we listen on it.
    BOOL exclusive = TRUE;
    setsockopt(raw, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
    const sockaddr_in address = loopback_address(0);
    if (bind(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(raw, backlog) != 0) {
        return {};
    }
    return socket;
}

LoopbackSocket LoopbackSocket::connect(uint16_t port, double timeout_seconds) {
    if (!winsock_ready()) {
        return {};
    }
    const SOCKET raw = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                  WSA_FLAG_NO_HANDLE_INHERIT);
    if (raw == INVALID_SOCKET) {
        return {};
    }
    LoopbackSocket socket(static_cast<intptr_t>(raw));
    u_long non_blocking = 1;
    ioctlsocket(raw, FIONBIO, &non_blocking);
    const sockaddr_in address = loopback_address(port);
    if (::connect(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK || !wait_for(raw, true, timeout_seconds)) {
            return {};
        }
        int error = 0;
        int length = sizeof error;
        if (getsockopt(raw, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 ||
            error != 0) {
            return {};
        }
    }
    non_blocking = 0;
    ioctlsocket(raw, FIONBIO, &non_blocking);
    return socket;
}

uint16_t LoopbackSocket::port() const {
    const auto address = valid() ? endpoint(as_socket(handle_), false) : std::nullopt;
    return address ? ntohs(address->sin_port) : 0;
}

LoopbackSocket::Accepted LoopbackSocket::accept(double timeout_seconds,
                                                LoopbackSocket& connection) const {
    if (!valid()) {
        return Accepted::Failed;
    }
    const SOCKET raw = as_socket(handle_);
    if (!wait_for(raw, false, timeout_seconds)) {
        return Accepted::TimedOut;
    }
    const SOCKET accepted = ::accept(raw, nullptr, nullptr);
    if (accepted == INVALID_SOCKET) {
        const int error = WSAGetLastError();
        return error == WSAECONNRESET || error == WSAEWOULDBLOCK || error == WSAEINTR
                   ? Accepted::TimedOut
                   : Accepted::Failed;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
    connection = LoopbackSocket(static_cast<intptr_t>(accepted));
    return Accepted::Connection;
}

bool LoopbackSocket::send_all(std::string_view bytes) const {
    while (valid() && !bytes.empty()) {
        const int sent = send(as_socket(handle_), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return valid();
}

std::optional<std::string> LoopbackSocket::receive_once(size_t max_bytes,
                                                        double timeout_seconds) const {
    if (!valid() || !wait_for(as_socket(handle_), false, timeout_seconds)) {
        return std::nullopt;
    }
    std::string bytes(max_bytes, '\0');
    const int got = recv(as_socket(handle_), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (got < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

bool LoopbackSocket::peer_is_same_user() const {
    if (!valid()) {
        return false;
    }
    const auto peer = endpoint(as_socket(handle_), true);
    const auto local = endpoint(as_socket(handle_), false);
    if (!peer || !local) {
        return false;
    }
    // The table can lag a moment behind a connection that was just made
    // (under Wine its owner is found by scanning processes), so a missing
    // row is looked up again briefly before the peer counts as unknown.
    std::optional<DWORD> pid;
    for (int attempt = 0; attempt < kOwnerAttempts && (!pid || *pid == 0); ++attempt) {
        if (attempt > 0) {
            Sleep(kOwnerPauseMs);
        }
        pid = endpoint_owner(*peer, *local);
    }
    if (!pid || *pid == 0) {
        return false;
    }
    DWORD peer_session = 0;
    DWORD own_session = 0;
    if (!ProcessIdToSessionId(*pid, &peer_session) ||
        !ProcessIdToSessionId(GetCurrentProcessId(), &own_session) ||
        peer_session != own_session) {
        return false;
    }
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *pid));
    if (!process.valid()) {
        return false;
    }
    const auto peer_user = token_user(process.get());
    const auto own_user = token_user(GetCurrentProcess());
    return peer_user && own_user && *peer_user == *own_user;
}

}  // namespace hdb::platform
