#pragma once
// The editor's web server, on the loopback address only, and what makes a
// local server safe to run beside a browser that visits other sites:
// - every request must carry the access token: once in the address
//   (?token=...), which sets it as a cookie (HttpOnly, SameSite=Strict),
//   then in that cookie; without it, 403;
// - the Host header must be 127.0.0.1:PORT or localhost:PORT, so that a
//   site whose name is made to point at 127.0.0.1 (DNS rebinding) is refused;
// - a request that changes anything (POST) needs the token in the
//   X-Vsk-Token header too and an Origin of this server: no other site's
//   page can send one;
// - forms are named by their index in the list, never by a path;
// - every response carries a strict Content-Security-Policy (scripts only
//   from this server's own files, none inline) and nosniff.
#include <memory>
#include <string>

namespace vsk::editor {

class EditSession;

inline constexpr const char* kTokenCookie = "vsk_token";
inline constexpr const char* kTokenHeader = "X-Vsk-Token";

class EditorServer {
public:
    // `token`: the secret a request must carry (SecureRandomHex).
    EditorServer(EditSession& session, std::string token);
    ~EditorServer();

    // Listens on 127.0.0.1:`port`, or on a free port for 0; the port.
    // EInOutError when the port cannot be had.
    int Bind(int port);
    // Answers requests until Stop().
    void Run();
    void Stop();
    // http://127.0.0.1:PORT/?token=TOKEN
    std::string Address() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vsk::editor
