/*
 * Answers the editor page and its JSON requests over HTTP on the loopback address, all for one
 * EditSession. A request first passes Guard, which checks the Host, then the token in the cookie
 * and, for a change, the token header and the Origin; only then does a route run. Routes that use
 * the session hold one mutex for the whole call, because httplib serves requests from several
 * threads. The constructor registers the routes, Bind must follow before Run or Address, since
 * both the address and the Host check depend on the port, and Run then blocks until Stop.
 */
#include "editor/editor_server.h"

#include <httplib.h>

#include <mutex>

#include "editor/edit_session.h"
#include "editor/page_files.h"
#include "review/json_string.h"
#include "platform/errors.h"
#include "preview/form_page.h"

namespace vsk::editor {
namespace {

// Compares all of both, so that the time taken tells nothing of where a
// guess went wrong.
bool SameSecret(std::string_view given, std::string_view token) {
    // The sizes must agree before the loop, which indexes both by the token's length. An empty
    // token matches nothing, otherwise a request without a cookie would match it.
    if (token.empty() || given.size() != token.size()) return false;
    unsigned diff = 0;
    // Differing bits pile up in diff and are never cleared: 'a' against 'c' is 0x61 ^ 0x63 = 0x02,
    // and diff stays nonzero whatever follows.
    for (std::size_t i = 0; i < token.size(); ++i)
        diff |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(token[i]);
    return diff == 0;
}

// Walks the Cookie header piece by piece: in "a=1; b=2" the first piece is "a=1", the second "
// b=2", whose leading space is dropped. The first cookie of that name wins. A missing header or
// name gives an empty string, which SameSecret turns down.
std::string CookieValue(const httplib::Request& req, std::string_view name) {
    const std::string cookies = req.get_header_value("Cookie");
    std::size_t at = 0;
    while (at < cookies.size()) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        std::string_view part(cookies.data() + at, end - at);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        // The length test comes first so that the character behind the name exists. Requiring '='
        // there keeps a cookie whose name merely begins with this name from matching.
        if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == '=')
            return std::string(part.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

// The listening socket is this session's alone. cpp-httplib's own choice
// is SO_REUSEPORT on Linux, with which a second `vsktrans edit` on the same
// port binds as well and the kernel deals the connections out between the
// two sessions; on Windows it is SO_REUSEADDR, with which another program
// may take the port over. SO_REUSEADDR on POSIX lets no one share a port
// that is listened on: it only lets a restart bind while the connections
// of the session just ended wait in TIME_WAIT.
void HoldThePortAlone(socket_t sock) {
    // httplib calls this between creating the socket and binding it, the only time these options
    // have an effect on the bind.
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
}

// Everything not listed is forbidden. Inline scripts do not run, so script has to come from a
// route such as /editor.js; style attributes on elements are allowed, inline style elements are
// not. With form-action 'none' the page cannot submit an HTML form, so its changes have to be sent
// by script, which connect-src permits to this server only.
const char* const kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; font-src 'self'; "
    "img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace

// Holds the session by reference, so the session must outlive the server. The route handlers
// capture this object's address, so it must not move once Routes has run; the owner keeps it on
// the heap.
struct EditorServer::Impl {
    EditSession& session;
    std::string token;
    httplib::Server server;
    // 0 until Bind has succeeded; HostIsOurs and OriginIsOurs compare against it.
    int port = 0;
    std::mutex mutex;  // the session answers one request at a time

    Impl(EditSession& s, std::string t) : session(s), token(std::move(t)) {}

    bool HostIsOurs(const httplib::Request& req) const {
        const std::string host = req.get_header_value("Host");
        const std::string p = ":" + std::to_string(port);
        return host == "127.0.0.1" + p || host == "localhost" + p;
    }
    // A missing Origin counts as foreign. Browsers send the header with a POST but often leave it
    // out of a plain GET, so Guard asks for it only on changes.
    bool OriginIsOurs(const httplib::Request& req) const {
        if (!req.has_header("Origin")) return false;
        const std::string origin = req.get_header_value("Origin");
        const std::string p = ":" + std::to_string(port);
        return origin == "http://127.0.0.1" + p || origin == "http://localhost" + p;
    }

    static void Refuse(httplib::Response& res, int status, const std::string& why) {
        res.status = status;
        res.set_content(why + "\n", "text/plain; charset=utf-8");
    }

    // Handled means the response is complete and no route runs; Unhandled passes the request on.
    // The Host check stands first, so not even the right token helps under another name, and the
    // token in the address is looked at before the cookie, since a first visit has none yet.
    httplib::Server::HandlerResponse Guard(const httplib::Request& req, httplib::Response& res) {
        if (!HostIsOurs(req)) {
            Refuse(res, 403, "Refused: this server answers only to 127.0.0.1:" + std::to_string(port) +
                                 " and localhost:" + std::to_string(port));
            return httplib::Server::HandlerResponse::Handled;
        }
        // The address's token, on the page's own address: set as the
        // cookie, and the token taken out of the address.
        if (req.method == "GET" && req.path == "/" && req.has_param("token")) {
            if (!SameSecret(req.get_param_value("token"), token)) {
                Refuse(res, 403, "Refused: wrong access token");
                return httplib::Server::HandlerResponse::Handled;
            }
            // With 303 the browser fetches "/" anew by GET, now with the cookie, and that request
            // passes the cookie check below.
            res.status = 303;
            res.set_header("Location", "/");
            // HttpOnly hides the cookie from script, so the page gets the token for its header
            // separately, in its HTML. SameSite=Strict keeps the cookie off requests that other
            // sites start.
            res.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!SameSecret(CookieValue(req, kTokenCookie), token)) {
            Refuse(res, 403, "Refused: no access token (open the address vsktrans edit printed)");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Reading needs the cookie alone. Cookies are not separated by port, so a page from
        // another port of this host would send it too; the header and the Origin tell such a page
        // apart. Methods other than GET, HEAD and POST are refused even with the token.
        if (req.method != "GET" && req.method != "HEAD") {
            if (req.method != "POST" || !SameSecret(req.get_header_value(kTokenHeader), token) || !OriginIsOurs(req)) {
                Refuse(res, 403, "Refused: a change needs the token in its header and this server's Origin");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    // Takes digits only, nine at most: 999999999 fits a 32-bit unsigned long, so stoul cannot
    // throw, and signs or spaces never reach it. A missing parameter reads as empty and fails.
    // Whether a form has that index is for the session to say. On false, index is left unset.
    static bool Index(const httplib::Request& req, std::size_t& index) {
        const std::string text = req.get_param_value("form");
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
        index = static_cast<std::size_t>(std::stoul(text));
        return true;
    }

    // Sends the text as it stands. Callers must have passed free text through engine::JsonText,
    // which supplies the surrounding quotes as well.
    static void Json(httplib::Response& res, const std::string& json, int status = 200) {
        res.status = status;
        res.set_content(json, "application/json; charset=utf-8");
    }

    // Runs once, from the constructor, because the socket options have to be in place before Bind
    // opens the socket.
    void Routes() {
        // These go out with refusals too. The no-store rule matters because the page contains the
        // token, and nosniff means that a route must name its content type correctly or the
        // browser will not use a script or style sheet.
        server.set_default_headers({{"Content-Security-Policy", kPolicy},
                                    {"X-Content-Type-Options", "nosniff"},
                                    {"Referrer-Policy", "no-referrer"},
                                    {"X-Frame-Options", "DENY"},
                                    {"Cache-Control", "no-store"}});
        server.set_socket_options(HoldThePortAlone);
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return Guard(req, res); });
        // 1 << 20 is 1048576 bytes; httplib turns a larger body away before a route sees it.
        server.set_payload_max_length(1 << 20);
        // A small answer (one control) written after its headers would
        // otherwise wait for the browser's delayed acknowledgement: 40 ms
        // a keystroke.
        server.set_tcp_nodelay(true);
        // The page carries the token for the header of its changes: only a
        // page of this origin can read it.
        server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            // A fresh copy for each request, so the built-in page keeps its placeholder.
            std::string html(kPage_editor_html);
            const std::size_t at = html.find("{{TOKEN}}");
            // 9 is the length of the placeholder, braces included; change both together. Only the
            // first occurrence is filled in.
            if (at != std::string::npos) html.replace(at, 9, token);
            res.set_content(html, "text/html; charset=utf-8");
        });
        server.Get("/editor.js", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kPage_editor_js), "text/javascript; charset=utf-8");
        });
        server.Get("/editor.css", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kPage_editor_css), "text/css; charset=utf-8");
        });
        server.Get("/preview.css", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(preview::kPreviewStyle, "text/css; charset=utf-8");
        });
        server.Get("/fonts.css", [this](const httplib::Request&, httplib::Response& res) {
            // The fonts belong to the session, so even this read takes the lock.
            std::lock_guard lock(mutex);
            res.set_content(session.FontFaces(), "text/css; charset=utf-8");
        });
        // The pattern has to match the whole path and allows no slash, so a name is always a
        // single segment. FontFile then decides whether it is a known font.
        server.Get(R"(/fonts/([A-Za-z0-9._-]{1,100}))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            std::optional<std::string> file = session.FontFile(req.matches[1]);
            if (!file) return Refuse(res, 404, "No such font");
            const std::string name = req.matches[1];
            res.set_content(*file, name.ends_with(".ttf") ? "font/ttf" : name.ends_with(".otf") ? "font/otf"
                                                                                                 : "application/octet-stream");
        });
        server.Get("/api/forms", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            Json(res, session.FormsJson());
        });
        server.Get("/api/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::size_t index;
            // Checked before the lock, so a malformed request does not wait for a drawing in
            // progress. 400 means no usable number, 404 a number that is no form's.
            if (!Index(req, index)) return Refuse(res, 400, "No form index");
            std::lock_guard lock(mutex);
            std::optional<std::string> json = session.FormJson(index);
            if (!json) return Refuse(res, 404, "No such form");
            Json(res, *json);
        });
        // A POST although it stores no edit: the typed text travels in the body, and the request
        // has to pass the same checks as a change.
        server.Post("/api/measure", [this](const httplib::Request& req, httplib::Response& res) {
            std::size_t index;
            if (!Index(req, index)) return Refuse(res, 400, "No form index");
            std::lock_guard lock(mutex);
            Refusal refusal;
            std::optional<Measured> m =
                session.Measure(index, req.get_param_value("key"), req.get_param_value("value"), refusal);
            if (!m) return Refuse(res, 404, "No such form or text");
            // The verdict goes between the quotes unescaped, which holds only while it is one of
            // the session's fixed words. The other texts can contain quotes or markup and go
            // through JsonText.
            Json(res, "{\"verdict\":\"" + m->verdict + "\",\"needed\":" + std::to_string(m->needed) +
                          ",\"room\":" + std::to_string(m->room) + ",\"lines\":" + (m->lines ? "true" : "false") +
                          ",\"reason\":" + engine::JsonText(m->reason) + ",\"window\":" + engine::JsonText(m->windowHtml) +
                          ",\"control\":" + engine::JsonText(m->controlHtml) + ",\"name\":" + engine::JsonText(m->controlName) +
                          "}");
        });
        server.Post("/api/accept", [this](const httplib::Request& req, httplib::Response& res) {
            std::size_t index;
            if (!Index(req, index)) return Refuse(res, 400, "No form index");
            std::lock_guard lock(mutex);
            Refusal refusal;
            // False stands for an unknown form or key as well as for a value the file cannot hold;
            // the page sees 422 for each.
            if (!session.Accept(index, req.get_param_value("key"), req.get_param_value("value"), refusal))
                return Json(res, "{\"refused\":" + engine::JsonText(refusal.message) + "}", 422);
            Json(res, "{\"unsaved\":" + std::to_string(session.UnsavedEdits()) + "}");
        });
        server.Post("/api/revert", [this](const httplib::Request& req, httplib::Response& res) {
            std::size_t index;
            if (!Index(req, index)) return Refuse(res, 400, "No form index");
            std::lock_guard lock(mutex);
            // The result is not looked at: the answer is the number of edits after the call,
            // whether or not one was dropped.
            session.Revert(index, req.get_param_value("key"));
            Json(res, "{\"unsaved\":" + std::to_string(session.UnsavedEdits()) + "}");
        });
        server.Post("/api/save", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            SaveOutcome o;
            // Caught here and not left to the general handler, so that the page still gets an
            // answer with "saved" in it. Three statuses result: 200 when written, 409 when Save
            // declined, such as for a file changed on disk, and 500 when it raised.
            try {
                o = session.Save();
            } catch (const Exception& e) {
                return Json(res, "{\"saved\":false,\"message\":" + engine::JsonText(ReportText(e)) + "}", 500);
            }
            Json(res,
                 std::string("{\"saved\":") + (o.saved ? "true" : "false") + ",\"changedOnDisk\":" +
                     (o.changedOnDisk ? "true" : "false") + ",\"entries\":" + std::to_string(o.entries) +
                     ",\"message\":" + engine::JsonText(o.message) + "}",
                 o.saved ? 200 : 409);
        });
        server.Post("/api/reload", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            try {
                session.Reload();
            } catch (const Exception& e) {
                return Json(res, "{\"reloaded\":false,\"message\":" + engine::JsonText(ReportText(e)) + "}", 500);
            }
            Json(res, "{\"reloaded\":true}");
        });
        // The last resort for what a route lets escape. Stack unwinding has already released the
        // session's lock by then. The program's own Exception is tried first because its text
        // comes from ReportText; something that is neither kind leaves "failed".
        server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "failed";
            try {
                std::rethrow_exception(ep);
            } catch (const Exception& e) {
                what = ReportText(e);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            res.status = 500;
            res.set_content("{\"message\":" + engine::JsonText(what) + "}", "application/json; charset=utf-8");
        });
    }
};

EditorServer::EditorServer(EditSession& session, std::string token)
    : impl_(std::make_unique<Impl>(session, std::move(token))) {
    impl_->Routes();
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
EditorServer::~EditorServer() = default;

int EditorServer::Bind(int port) {
    if (port == 0) {
        impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
        if (impl_->port <= 0) throw EInOutError("Cannot listen on 127.0.0.1: no free port");
    } else {
        if (!impl_->server.bind_to_port("127.0.0.1", port))
            throw EInOutError("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": the port is in use or not allowed");
        impl_->port = port;
    }
    return impl_->port;
}

// Blocks the calling thread until Stop, so Stop has to come from another one. Needs a successful
// Bind first.
void EditorServer::Run() { impl_->server.listen_after_bind(); }

void EditorServer::Stop() { impl_->server.stop(); }

// Meaningful only after Bind; before that the port is 0. The token is put unescaped into this
// address, the cookie and the page, so it must consist of characters that are plain in all three.
std::string EditorServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

}  // namespace vsk::editor
