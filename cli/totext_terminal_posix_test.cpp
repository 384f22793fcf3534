// totext to a terminal, as a person types it: the form's texts shown in
// UTF-8; into a pipe or a file, the form's own bytes.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "formfile/text_to_form_file.h"
#include "platform/files.h"
#include "platform/test_tree.h"

namespace vsk::cli {
namespace {

// What the program writes to a terminal (a pseudo-terminal), and its status.
std::string InTerminal(const std::vector<std::string>& args, int& status) {
    int master = -1;
    struct termios raw{};
    ::cfmakeraw(&raw);  // no CR added to LF: the bytes as written
    const pid_t child = ::forkpty(&master, nullptr, &raw, nullptr);
    if (child == 0) {
        std::vector<char*> argv;
        std::string program = VSKTRANS_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

std::string InPipe(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(ToTextTerminal, ATerminalGetsUtf8APipeAndAFileTheFormsBytes) {
    test::TempTree tree;
    struct Case {
        const char* what;
        std::string text;       // the form's, in its code page
        std::string shownLine;  // as the terminal shows its caption
    } cases[] = {
        {"Danish, Windows-1252", "object F: TForm\r\n  Caption = 'K\xF8" "benhavn \xE6\xE5'\r\nend\r\n",
         "  Caption = 'K\xC3\xB8" "benhavn \xC3\xA6\xC3\xA5'\r\n"},
        {"Russian, Windows-1251",
         "object F: TForm\r\n  Font.Charset = RUSSIAN_CHARSET\r\n  Caption = '\xCF\xF0\xE8\xE2\xE5\xF2'\r\nend\r\n",
         "  Caption = '\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82'\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Write("F.DFM", formfile::TextToFormFile(c.text));
        int status = -1;
        const std::string shown = InTerminal({"totext", tree.Path("F.DFM"), "-"}, status);
        EXPECT_EQ(status, 0) << shown;
        EXPECT_NE(shown.find(c.shownLine), std::string::npos) << shown;
        const std::string piped = InPipe(std::string("\"") + VSKTRANS_PATH + "\" totext '" + tree.Path("F.DFM") + "' -");
        EXPECT_EQ(piped, c.text);
        ASSERT_EQ(InPipe(std::string("\"") + VSKTRANS_PATH + "\" totext '" + tree.Path("F.DFM") + "' '" +
                         tree.Path("F.txt") + "'"),
                  "");
        EXPECT_EQ(platform::ReadWholeFile(tree.Path("F.txt")), c.text);
    }
}

}  // namespace
}  // namespace vsk::cli
