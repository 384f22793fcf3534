// The editor's server as a browser and an attacker's page meet it: every
// request that lacks the token, names another host or comes from another
// site is refused; a save writes the one entry and nothing else.
#include "editor/editor_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <functional>
#include <thread>

#include "editor/edit_session.h"
#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "preview/fixed_width_measure.h"

namespace vsk::editor {
namespace {

// Ok.Caption was translated for the text the form in SetUp still has; No.Caption was translated
// for "Stop", while the form now says "Cancel", so it is the entry a check reports. The two
// comment lines above it are matched by their wording in IsReviewMarkLine, and the save test
// expects them gone, so they must keep this spelling.
const char* const kLanguageFile =
    "; German\r\n[Dialog]\r\n;~ source: OK\r\nOk.Caption=OK\r\n; changed: the form's text was \"Stop\", is now \"Cancel\";\r\n"
    "; check the translation, then give the source line the new text\r\n;~ source: Stop\r\nNo.Caption=Halt\r\n\r\n";

// Gives each test its own files, session, running server and client. The server answers on a
// second thread while the test also reads the session directly, so a test looks at the session
// after the answer to its request has come.
class EditorServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two buttons of the same size, No with the caption "Cancel". Its width of 75 is what the
        // measuring test reckons with, and the captions decide which recorded sources count as out
        // of date, so a change here reaches several tests.
        tree.Write("inst/DIALOG.DFM", formfile::TextToFormFile(
            "object Dialog: TForm\r\n  Caption = 'Options'\r\n  ClientHeight = 100\r\n  ClientWidth = 200\r\n"
            "  object Ok: TButton\r\n    Left = 8\r\n    Top = 60\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'OK'\r\n    Hint = 'Take it'\r\n  end\r\n"
            "  object No: TButton\r\n    Left = 88\r\n    Top = 60\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'Cancel'\r\n  end\r\nend\r\n"));
        tree.Write("VSKLANG.GER", kLanguageFile);
        work = tree.Path("work");
        std::filesystem::create_directories(work);
        session = std::make_unique<EditSession>(tree.Path("VSKLANG.GER"), tree.Path("inst"), EditSettings{}, measure, work);
        server = std::make_unique<EditorServer>(*session, "0123456789abcdef0123456789abcdef");
        // Port 0 lets tests run side by side without wanting the same port. The number has to be
        // known before the client is made, and before Host() and the Origin built from it mean
        // anything.
        port = server->Bind(0);
        // Run() does not return until Stop(), so it needs a thread of its own. The lambda reads
        // the member `server` through `this`: that pointer may be replaced after the thread is
        // joined, not before.
        thread = std::thread([this] { server->Run(); });
        // The wait that follows asks without a token. A refusal ends it too, since a Result is
        // true as soon as a response of any status has come; with 100 tries and 10 ms between them
        // it gives up after about a second.
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Until it answers.
        for (int i = 0; i < 100 && !client->Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void TearDown() override {
        // A thread that was never started is not joinable either, so this also covers a SetUp that
        // failed before starting it, or a test that stopped between its own join and the restart.
        if (!thread.joinable()) return;  // a test that stopped it
        server->Stop();
        // The join must come before the members are destroyed: destroying a std::thread that is
        // still joinable ends the whole program, and Run() would be using a server that is gone.
        thread.join();
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
    // Enough for a GET: the right host and the cookie. A POST needs GoodChange().
    httplib::Headers Good() const {
        return {{"Host", Host()}, {"Cookie", "vsk_token=0123456789abcdef0123456789abcdef"}};
    }
    // Returned by value, so a test can spoil its own copy and the next call starts from a valid
    // set again.
    httplib::Headers GoodChange() const {
        httplib::Headers h = Good();
        h.emplace("X-Vsk-Token", "0123456789abcdef0123456789abcdef");
        h.emplace("Origin", "http://" + Host());
        return h;
    }
    httplib::Result Post(const std::string& path, const httplib::Headers& h, const std::string& body) {
        return client->Post(path.c_str(), h, body, "application/x-www-form-urlencoded");
    }

    // Members are destroyed from the last to the first, so the order here matters: the server
    // holds a reference to the session and must go before it, and the directory tree goes last.
    test::TempTree tree;
    std::string work;
    preview::test::FixedWidthMeasure measure;
    std::unique_ptr<EditSession> session;
    std::unique_ptr<EditorServer> server;
    int port = 0;
    std::thread thread;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(EditorServerTest, RefusesEveryRequestWithoutTheTokenOrFromAnotherHost) {
    const std::string token = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* what;
        std::string path;
        httplib::Headers headers;
    };
    // Each case breaks one thing. The token cases keep a good Host and the Host cases keep a good
    // cookie, so a 403 can be traced to one check. The wrong token differs in its last digit alone
    // and the shorter one is a true beginning of the right one, so a comparison that stops early
    // would let them through.
    const std::vector<Case> cases = {
        {"no token", "/", {{"Host", Host()}}},
        {"no token, the list", "/api/forms", {{"Host", Host()}}},
        {"a wrong token in the address", "/?token=0123456789abcdef0123456789abcdee", {{"Host", Host()}}},
        {"a shorter token", "/?token=0123", {{"Host", Host()}}},
        {"the token in the address of another path", "/api/forms?token=" + token, {{"Host", Host()}}},
        {"a wrong cookie", "/api/forms", {{"Host", Host()}, {"Cookie", "vsk_token=x"}}},
        {"DNS rebinding: another host name", "/api/forms",
         {{"Host", "attacker.example:" + std::to_string(port)}, {"Cookie", "vsk_token=" + token}}},
        {"another port", "/api/forms", {{"Host", "127.0.0.1:1"}, {"Cookie", "vsk_token=" + token}}},
        {"no port", "/api/forms", {{"Host", "localhost"}, {"Cookie", "vsk_token=" + token}}},
    };
    for (const Case& c : cases) {
        httplib::Result r = client->Get(c.path.c_str(), c.headers);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 403) << c.what;
        // Refusals must carry the two protective headers as well, not just the pages that are
        // served.
        EXPECT_NE(r->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos) << c.what;
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << c.what;
    }
    // The counterpart of the cases above: the same path with nothing spoilt gives 200, so the
    // refusals were not due to the path.
    httplib::Result list = client->Get("/api/forms", Good());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    httplib::Headers local = Good();
    // Changed in place because httplib::Headers is a multimap: emplace would add a second Host
    // beside the first.
    local.find("Host")->second = "localhost:" + std::to_string(port);
    EXPECT_EQ(client->Get("/api/forms", local)->status, 200);
}

TEST_F(EditorServerTest, TheAddressTokenBecomesAStrictCookie) {
    httplib::Result r = client->Get("/?token=0123456789abcdef0123456789abcdef", {{"Host", Host()}});
    ASSERT_TRUE(r);
    // The client does not follow redirects unless told to, so the 303 itself can be seen. Sending
    // the browser on to "/" takes the token out of the address it shows.
    EXPECT_EQ(r->status, 303);
    EXPECT_EQ(r->get_header_value("Location"), "/");
    EXPECT_EQ(r->get_header_value("Set-Cookie"),
              "vsk_token=0123456789abcdef0123456789abcdef; Path=/; HttpOnly; SameSite=Strict");
    httplib::Result page = client->Get("/", Good());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page's script is a file of this server, never inline.
    EXPECT_NE(page->body.find("<script src=\"/editor.js\""), std::string::npos);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_TRUE(policy.starts_with("default-src 'none';")) << policy;
    const std::size_t script = policy.find("script-src ");
    ASSERT_NE(script, std::string::npos) << policy;
    // The whole directive is compared, so a further source after 'self' fails here, which a mere
    // search for the text would miss. If script-src comes last there is no ';' after it, and
    // substr cuts the oversized length down to the end of the text.
    EXPECT_EQ(policy.substr(script, policy.find(';', script) - script), "script-src 'self'") << policy;
}

TEST_F(EditorServerTest, RefusesAChangeWithoutTheHeaderTokenOrFromAnotherOrigin) {
    const std::string body = "form=0&key=Ok.Caption&value=Gut";
    struct Case {
        const char* what;
        // Takes a valid set of headers and breaks one of them, so that everything else about the
        // request stays right.
        std::function<void(httplib::Headers&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no header token", [](httplib::Headers& h) { h.erase("X-Vsk-Token"); }},
        {"a wrong header token", [](httplib::Headers& h) { h.find("X-Vsk-Token")->second = "x"; }},
        {"no Origin", [](httplib::Headers& h) { h.erase("Origin"); }},
        {"another site's Origin", [](httplib::Headers& h) { h.find("Origin")->second = "http://attacker.example"; }},
        {"an Origin of another port", [](httplib::Headers& h) { h.find("Origin")->second = "http://127.0.0.1:1"; }},
        {"the null Origin of a sandboxed page", [](httplib::Headers& h) { h.find("Origin")->second = "null"; }},
        {"no cookie", [](httplib::Headers& h) { h.erase("Cookie"); }},
    };
    // Four paths with seven cases each, 28 requests. The body is one that /api/accept takes, so
    // the refusal there cannot come from the body.
    for (const char* path : {"/api/accept", "/api/save", "/api/measure", "/api/reload"})
        for (const Case& c : cases) {
            httplib::Headers h = GoodChange();
            c.spoil(h);
            httplib::Result r = Post(path, h, body);
            ASSERT_TRUE(r) << path << ": " << c.what;
            EXPECT_EQ(r->status, 403) << path << ": " << c.what;
        }
    // The status alone would not show that nothing was done before the refusal; the count of edits
    // does.
    EXPECT_EQ(session->UnsavedEdits(), 0);
    // Another method is no way around it.
    httplib::Headers h = Good();
    // Good() has the cookie but neither the header token nor an Origin, so a PUT must not get by
    // on the cookie alone.
    EXPECT_EQ(client->Put("/api/save", h, "", "text/plain")->status, 403);
    httplib::Result ok = Post("/api/accept", GoodChange(), body);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(session->UnsavedEdits(), 1);
}

TEST_F(EditorServerTest, FormsAreNamedByTheirIndexOnly) {
    // None of these is a plain decimal index, so the answer is 400. The 7 further down is well
    // formed but names no form, as the tree has one, and so gives 404.
    for (const char* path : {"/api/form?form=../VSKLANG.GER", "/api/form?form=inst/DIALOG.DFM", "/api/form?form=-1",
                             "/api/form?form=", "/api/form?form=0x0", "/api/form"})
        EXPECT_EQ(client->Get(path, Good())->status, 400) << path;
    EXPECT_EQ(client->Get("/api/form?form=7", Good())->status, 404);
    // %2F is an escaped slash: once decoded, the name would lead out of the fonts to the language
    // file.
    EXPECT_EQ(client->Get("/fonts/..%2FVSKLANG.GER", Good())->status, 404);
    httplib::Result r = client->Get("/api/form?form=0", Good());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The backslashes are part of the text searched for: the drawing is HTML inside a JSON string,
    // where its quotes are escaped.
    EXPECT_NE(r->body.find("data-vsk-key=\\\"No.Caption\\\""), std::string::npos);
}

TEST_F(EditorServerTest, MeasuresEachKeystrokeAndRefusesWhatTheCodePageLacks) {
    struct Case {
        const char* value;
        const char* verdict;
    };
    // The button gives 71 pixels; each letter is 6 wide, a W 10; crowded:
    // less than 4 to spare.
    for (const Case& c : {Case{"Abbrechen", "fits"}, Case{"AbbrechenW!", "crowded"},
                          Case{"Abbrechen und alles verwerfen", "overflow"}}) {
        // "Abbrechen" is 9 letters, 54 pixels, and leaves 17 of the 71. With the W it is 64, and
        // the "!" brings what is left below 4. The 26 letters of the long text make 156 before its
        // spaces are counted.
        httplib::Result r = Post("/api/measure", GoodChange(), std::string("form=0&key=No.Caption&value=") + c.value);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_NE(r->body.find(std::string("\"verdict\":\"") + c.verdict + "\""), std::string::npos) << c.value << r->body;
        // The button alone drawn anew, with the text typed.
        EXPECT_NE(r->body.find(std::string("\"name\":\"No\"")), std::string::npos) << r->body;
        EXPECT_NE(r->body.find(std::string("<span>") + c.value + "</span>"), std::string::npos) << r->body;
    }
    // %C5%90 are the two UTF-8 bytes of U+0150: 5 * 64 + 16 = 336 = 0x150. The answer must name
    // the character, and the refused text must not be kept as an edit.
    httplib::Result r = Post("/api/accept", GoodChange(), "form=0&key=No.Caption&value=%C5%90");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422);
    EXPECT_NE(r->body.find("U+0150"), std::string::npos) << r->body;
    EXPECT_EQ(session->UnsavedEdits(), 0);
}

TEST_F(EditorServerTest, SavesTheOneEntryAndRefusesWhenTheFileChangedOnDisk) {
    // Translated for another text: check finds it, until the save.
    EXPECT_NE(client->Get("/api/form?form=0", Good())->body.find("\"kind\":\"sourceChanged\""), std::string::npos);
    ASSERT_EQ(Post("/api/accept", GoodChange(), "form=0&key=No.Caption&value=Abbrechen")->status, 200);
    // The body is empty because a save names no entry: it writes what was accepted before it.
    httplib::Result saved = Post("/api/save", GoodChange(), "");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body;
    // Compared whole, so a change to any other byte shows. Both review marks are gone, the
    // recorded source went from "Stop" to "Cancel" in its place, and the blank last line stayed.
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("VSKLANG.GER")),
              "; German\r\n[Dialog]\r\n;~ source: OK\r\nOk.Caption=OK\r\n;~ source: Cancel\r\nNo.Caption=Abbrechen\r\n\r\n");
    EXPECT_EQ(client->Get("/api/form?form=0", Good())->body.find("\"kind\":\"sourceChanged\""), std::string::npos);
    // Another editor writes the file; the next save must not overwrite it.
    ASSERT_EQ(Post("/api/accept", GoodChange(), "form=0&key=Ok.Caption&value=Gut")->status, 200);
    const std::string theirs = "; theirs\r\n[Dialog]\r\nOk.Caption=Ja\r\n";
    tree.Write("VSKLANG.GER", theirs);
    httplib::Result refused = Post("/api/save", GoodChange(), "");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find("\"changedOnDisk\":true"), std::string::npos);
    EXPECT_EQ(platform::ReadWholeFile(tree.Path("VSKLANG.GER")), theirs);
    // Reloading is the way out of the conflict: the accepted "Gut" is given up, the count goes
    // back to 0 and the other editor's "Ja" is what the form shows.
    EXPECT_EQ(Post("/api/reload", GoodChange(), "")->status, 200);
    EXPECT_EQ(session->UnsavedEdits(), 0);
    EXPECT_NE(client->Get("/api/form?form=0", Good())->body.find("\"value\":\"Ja\""), std::string::npos);
}

// What `vsktrans edit` says of a port another server holds.
std::string PortInUse(int port) {
    // Compared with the exception's message as a whole, so this must change together with the
    // wording in the server.
    return "Cannot listen on 127.0.0.1:" + std::to_string(port) + ": the port is in use or not allowed";
}

// A listener of another program, answering "theirs" until it is destroyed.
struct OtherServer {
    explicit OtherServer(std::function<void(httplib::Server&)> configure) {
        // Before the bind, since socket options are applied when the socket is created.
        configure(server);
        server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("theirs", "text/plain"); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        httplib::Client client("127.0.0.1", port);
        for (int i = 0; i < 100 && !client.Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~OtherServer() {
        // The thread is inside listen_after_bind() until stop(), so the join would otherwise wait
        // for good.
        server.stop();
        thread.join();
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// With a shared port the kernel would hand some of the first server's
// connections to the second: each of these on a new connection must be the
// first one's.
void ExpectAllAnsweredBy(httplib::Client& client, const httplib::Headers& headers, const std::string& path,
                         const std::string& body, const char* what) {
    // Twenty tries, because a shared port would send just some of the connections to the wrong
    // server and a single request could pass by luck.
    for (int i = 0; i < 20; ++i) {
        httplib::Result r = client.Get(path.c_str(), headers);
        ASSERT_TRUE(r) << what << ", request " << i;
        EXPECT_EQ(r->status, 200) << what << ", request " << i;
        EXPECT_EQ(r->body, body) << what << ", request " << i;
    }
}

TEST_F(EditorServerTest, ASecondServerOnThePortOfARunningOneFailsAndTheFirstAnswersAlone) {
    const std::string forms = client->Get("/api/forms", Good())->body;
    {
        // Another token on purpose: a request that reached this server with the first one's cookie
        // would not get the 200 that is expected below.
        EditorServer second(*session, "fedcba9876543210fedcba9876543210");
        try {
            second.Bind(port);
            FAIL() << "a second server listens on " << port;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), PortInUse(port));
        }
    }
    ExpectAllAnsweredBy(*client, Good(), "/api/forms", forms, "the first editor");
}

TEST(EditorServerPort, APortAnotherProgramListensOnIsNotShared) {
    struct Case {
        const char* what;
        std::function<void(httplib::Server&)> configure;
    };
    const std::vector<Case> cases = {
        // On Linux SO_REUSEPORT: a socket that set it too would join it.
        {"a cpp-httplib server with its default socket options", [](httplib::Server&) {}},
        {"a server with no socket option", [](httplib::Server& s) { s.set_socket_options([](socket_t) {}); }},
    };
    test::TempTree tree;
    tree.Write("VSKLANG.GER", kLanguageFile);
    // The directory of forms stays empty: the session is needed to construct the editor, and this
    // test goes no further than Bind().
    std::filesystem::create_directories(tree.Path("inst"));
    std::filesystem::create_directories(tree.Path("work"));
    preview::test::FixedWidthMeasure measure;
    EditSession session(tree.Path("VSKLANG.GER"), tree.Path("inst"), EditSettings{}, measure, tree.Path("work"));
    for (const Case& c : cases) {
        OtherServer other(c.configure);
        ASSERT_GT(other.port, 0) << c.what;
        EditorServer editor(session, "0123456789abcdef0123456789abcdef");
        try {
            editor.Bind(other.port);
            ADD_FAILURE() << c.what << ": the editor listens beside it";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), PortInUse(other.port)) << c.what;
        }
        // `editor` still exists here, so the other program must be answering alone even while the
        // editor that failed to bind is alive.
        httplib::Client client("127.0.0.1", other.port);
        ExpectAllAnsweredBy(client, {}, "/", "theirs", c.what);
    }
}

TEST_F(EditorServerTest, APortAStoppedServerFreedCanBeBoundAgainAtOnce) {
    // Connections this server closed first: they stay in TIME_WAIT on its
    // port after it stops, which a plain bind would refuse for a minute.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(client->Get("/api/forms", Good())->status, 200);
    server->Stop();
    thread.join();
    server = std::make_unique<EditorServer>(*session, "0123456789abcdef0123456789abcdef");
    // Asserted before the new thread starts: on a failure TearDown finds nothing to join and
    // returns.
    ASSERT_EQ(server->Bind(port), port);
    thread = std::thread([this] { server->Run(); });
    for (int i = 0; i < 100 && !client->Get("/"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    httplib::Result r = client->Get("/api/forms", Good());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

}  // namespace
}  // namespace vsk::editor
