// The main window's handlers and the progress window's part in a run, seen
// through a face that records what it is asked to do.
#include "ui/core/main_form_handlers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formfile/text_to_form_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/test_tree.h"
#include "ui/core/texts.h"

namespace vsk::ui {
namespace {

std::string CustomerForm() {
    return formfile::TextToFormFile(
        "object CustomerForm: TCustomerForm\r\n"
        "  Caption = 'Customer list'\r\n"
        "  object ButtonClose: TButton\r\n"
        "    Caption = 'Close window'\r\n"
        "  end\r\n"
        "end\r\n");
}

// The section carries the form's name, and each key is a component name, a dot and the property,
// so "ButtonClose.Caption" reaches the button inside the form.
const char* const kGerman =
    "[CustomerForm]\r\n"
    "CustomerForm.Caption=Kundenliste\r\n"
    "ButtonClose.Caption=Fenster schliessen\r\n";

// Both halves count: the German caption has to be there and the English one gone. The captions are
// plain ASCII, so a search through the binary content finds them. The button's caption is not
// looked at.
bool Translated(const std::string& content) {
    return content.find("Kundenliste") != std::string::npos && content.find("Customer list") == std::string::npos;
}

// Declared ahead because the two recorders refer to each other: the progress window logs into the
// face, and the face owns the progress windows.
class RecordingFace;

// Replaces only the widget hooks, so the real RunTranslation and the final observer methods of
// ProgressWindow still run and end up here. Entries go into the face's log, which puts the calls
// of both windows into one sequence.
class RecordingProgress : public ProgressWindow {
public:
    explicit RecordingProgress(RecordingFace& face, int number) : face_(face), number_(number) {}
    void ProcessPendingEvents() override;
    std::string edit1, edit2;
    // Set by FreeProgressWindow in place of destroying the object, so a test can still read the
    // window's fields after the handler has let it go.
    bool freed = false;

protected:
    void SetEdit1Text(const std::string& text) override;
    void SetEdit2Text(const std::string& text) override;
    void ShowMessage(const Message& message) override;

private:
    RecordingFace& face_;
    // Counts from 1 in order of creation, matching the numbers in the "create progress" and "free
    // progress" entries.
    int number_;
};

// Everything the handlers ask of the windows, in order; `onEvents` acts where
// the user could, when the run lets the window messages through.
class RecordingFace : public MainWindow {
public:
    int itemIndex = 0;
    std::vector<std::string> calls;
    // Boxes of both windows, with caption and icon; `calls` keeps just their text.
    std::vector<Message> messages;
    // Held by pointer so that a window's address stays the same when the vector grows; the
    // handler's reference and the comparison in FreeProgressWindow depend on that.
    std::vector<std::unique_ptr<RecordingProgress>> progress;
    std::function<void()> onEvents;
    // Called once the window exists but before its run begins, which lets a test change the disk
    // after the handler's own check of the language file.
    std::function<void()> onProgressCreated;
    int closes = 0;

    int ItemIndex() const override { return itemIndex; }
    void ShowMessage(const Message& message) override {
        calls.push_back("message " + message.text);
        messages.push_back(message);
    }
    ProgressWindow& CreateProgressWindow() override {
        // The size is read before the new element goes in, hence the + 1: the first window gets 1.
        // The log entry below reads it afterwards and needs no correction.
        progress.push_back(std::make_unique<RecordingProgress>(*this, static_cast<int>(progress.size()) + 1));
        calls.push_back("create progress " + std::to_string(progress.size()));
        if (onProgressCreated) onProgressCreated();
        return *progress.back();
    }
    void FreeProgressWindow(ProgressWindow& window) override {
        // Finds the window by address and logs its index plus one, the number it was created with.
        // A window the face did not make leaves no entry.
        for (std::size_t i = 0; i < progress.size(); ++i)
            if (progress[i].get() == &window) {
                progress[i]->freed = true;
                calls.push_back("free progress " + std::to_string(i + 1));
            }
    }
    // Counts the request without consulting CloseQuery, so `closes` shows exactly how often the
    // handlers asked for a close.
    void CloseMainWindow() override {
        ++closes;
        calls.push_back("close");
    }
};

// Logs before calling out, so whatever the callback causes stands after its "events" entry.
void RecordingProgress::ProcessPendingEvents() {
    face_.calls.push_back("events");
    if (face_.onEvents) face_.onEvents();
}
void RecordingProgress::SetEdit1Text(const std::string& text) {
    edit1 = text;
    face_.calls.push_back("edit1 " + text);
}
void RecordingProgress::SetEdit2Text(const std::string& text) {
    edit2 = text;
    face_.calls.push_back("edit2 " + text);
}
void RecordingProgress::ShowMessage(const Message& message) {
    face_.calls.push_back("progress " + std::to_string(number_) + " message " + message.text);
    face_.messages.push_back(message);
}

// A Vesko folder: a form at the top, one in a subfolder, the German language file.
class Handlers : public ::testing::Test {
public:
    // Item 4 of kLanguages is VSKLANG.GER, the one language file in the tree; a test that picks
    // another item gets a missing file.
    void SetUp() override {
        tree.Write("CUSTOMER.DFM", CustomerForm());
        tree.Write("Sub/ORDERS.DFM", CustomerForm());
        tree.Write("VSKLANG.GER", kGerman);
        face.itemIndex = 4;  // German
    }
    // Numbered in the order a run visits them: 0 is the form at the top, any other value the one
    // in the subfolder.
    std::string Form(int i) const { return tree.Path(i == 0 ? "CUSTOMER.DFM" : "Sub/ORDERS.DFM"); }

    test::TempTree tree;
    RecordingFace face;
    // Has to stay below `tree` and `face`: members are initialised in order of declaration, and
    // this one takes both.
    MainFormHandlers handlers{face, tree.Root()};
};

// The folder is passed with its closing separator, and the file name is joined straight on.
// Indexes -1 and 10 lie just outside the table of ten and give an empty path.
TEST(LanguageTable, ItemsPickTheirFileInTheUtilityFolder) {
    struct Case {
        int index;
        const char* name;
        const char* path;
    } cases[] = {
        {0, "Danish", "C:\\Vesko\\VSKLANG.DK"},      {1, "Dutch", "C:\\Vesko\\VSKLANG.NED"},
        {2, "Finnish", "C:\\Vesko\\VSKLANG.FIN"},    {3, "French", "C:\\Vesko\\VSKLANG.FR"},
        {4, "German", "C:\\Vesko\\VSKLANG.GER"},     {5, "Hungarian", "C:\\Vesko\\VSKLANG.HUN"},
        {6, "Italian", "C:\\Vesko\\VSKLANG.ITA"},    {7, "Portuguese", "C:\\Vesko\\VSKLANG.POR"},
        {8, "Russian", "C:\\Vesko\\VSKLANG.RUS"},    {9, "Spanish", "C:\\Vesko\\VSKLANG.SPA"},
        {-1, nullptr, ""},                           {10, nullptr, ""},
    };
    RecordingFace face;
    MainFormHandlers handlers(face, "C:\\Vesko\\");
    for (const Case& c : cases) {
        EXPECT_EQ(handlers.LanguageFilePath(c.index), c.path) << c.index;
        // A null name marks the indexes outside the table; -1 cast to std::size_t would become a
        // huge subscript.
        if (c.name != nullptr) {
            EXPECT_STREQ(kLanguages[static_cast<std::size_t>(c.index)].name, c.name);
        }
    }
    EXPECT_EQ(kLanguages.size(), 10u);
}

TEST_F(Handlers, CompleteRunShowsThePathsFreesTheWindowThenAnnouncesAndCloses) {
    handlers.Button1Click();
    const std::string language = tree.Path("VSKLANG.GER");
    // Comparing the whole log fixes the order and also rules out extra calls. Each form gives one
    // "edit2" and one "events", and the progress window is freed before the box appears.
    EXPECT_EQ(face.calls, (std::vector<std::string>{
                              "create progress 1", "edit1 " + language, "edit2 " + Form(0), "events",
                              "edit2 " + Form(1), "events", "free progress 1",
                              "message The translation is finished!", "close"}));
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_EQ(face.messages[0], (Message{"The translation is finished!", "Information", MessageIcon::Information}));
    EXPECT_TRUE(Translated(tree.Read("CUSTOMER.DFM")));
    EXPECT_TRUE(Translated(tree.Read("Sub/ORDERS.DFM")));
    EXPECT_FALSE(tree.Exists("$TEMP.$$$"));
    EXPECT_FALSE(tree.Exists("$TEMP2.$$$"));
    EXPECT_FALSE(handlers.Running());
}

// With no forms there is no "edit2" and no "events", yet the run still counts as finished and the
// main window closes.
TEST_F(Handlers, TreeWithoutFormsMakesAndFreesTheWindowAndEnds) {
    std::filesystem::remove(Form(0));
    std::filesystem::remove(Form(1));
    handlers.Button1Click();
    EXPECT_EQ(face.calls, (std::vector<std::string>{"create progress 1", "edit1 " + tree.Path("VSKLANG.GER"),
                                                    "free progress 1", "message The translation is finished!",
                                                    "close"}));
}

TEST_F(Handlers, MissingLanguageFileIsToldAndNothingElseHappens) {
    for (bool folderInItsPlace : {false, true}) {
        SCOPED_TRACE(folderInItsPlace ? "a folder of that name" : "no file");
        face.calls.clear();
        face.messages.clear();
        face.itemIndex = 0;  // Danish: there is no VSKLANG.DK
        // The second round puts a directory where the file should be; it has to be treated just
        // like a missing file.
        if (folderInItsPlace) std::filesystem::create_directory(tree.Path("VSKLANG.DK"));
        handlers.Button1Click();
        // A single entry means that no progress window was created and no close was requested.
        EXPECT_EQ(face.calls, (std::vector<std::string>{"message File " + tree.Path("VSKLANG.DK") + " not found!"}));
        EXPECT_EQ(face.messages.at(0).caption, "Error");
        EXPECT_EQ(face.messages.at(0).icon, MessageIcon::Error);
        EXPECT_EQ(tree.Read("CUSTOMER.DFM"), CustomerForm());
    }
    // Waiting again: the next press with a present file runs.
    face.calls.clear();
    face.itemIndex = 4;
    handlers.Button1Click();
    EXPECT_EQ(face.closes, 1);
    EXPECT_TRUE(Translated(tree.Read("CUSTOMER.DFM")));
}

// Index -1 yields an empty path, and the handler returns without even a message.
TEST_F(Handlers, NoItemChosenDoesNothing) {
    face.itemIndex = -1;
    handlers.Button1Click();
    EXPECT_TRUE(face.calls.empty());
}

TEST_F(Handlers, FailingFormIsReportedAndLeavesBothWindows) {
    // Kept in text form, met after the two good ones (subfolders come last).
    const std::string broken = "object BrokenForm: TBrokenForm\r\n  Caption = 'Broken'\r\nend\r\n";
    tree.Write("Sub/Deeper/BROKEN.DFM", broken);
    handlers.Button1Click();
    ASSERT_EQ(face.progress.size(), 1u);
    EXPECT_FALSE(face.progress[0]->freed);
    EXPECT_EQ(face.progress[0]->edit2, tree.Path("Sub/Deeper/BROKEN.DFM"));
    const std::string shown = "Invalid stream format. Not a binary form file: it begins with \"object BrokenForm: "
                              "TBrok...\" (a form's text form).\n\nFile: " +
                              tree.Path("Sub/Deeper/BROKEN.DFM");
    EXPECT_EQ(face.calls.back(), "message " + shown);
    EXPECT_EQ(face.messages.back(), (Message{shown, "Vesko Translator", MessageIcon::Error}));
    EXPECT_EQ(face.closes, 0);
    EXPECT_FALSE(handlers.Running());
    EXPECT_TRUE(Translated(tree.Read("CUSTOMER.DFM")));
    EXPECT_TRUE(Translated(tree.Read("Sub/ORDERS.DFM")));
    EXPECT_EQ(tree.Read("Sub/Deeper/BROKEN.DFM"), broken);

    // A new start after mending: a window of its own, the old one kept.
    tree.Write("Sub/Deeper/BROKEN.DFM", CustomerForm());
    handlers.Button1Click();
    ASSERT_EQ(face.progress.size(), 2u);
    EXPECT_FALSE(face.progress[0]->freed);
    EXPECT_TRUE(face.progress[1]->freed);
    EXPECT_EQ(face.closes, 1);
    EXPECT_TRUE(Translated(tree.Read("Sub/Deeper/BROKEN.DFM")));
}

// The utility's folder is taken at start-up: swapped before "Start
// translation" for another folder of forms (moved into its place, or a link
// put there), it is not translated; the run stops before it reads anything
// there, with the message, and the main window stays.
TEST(HeldFolder, AFolderSwappedAfterTheStartIsNotTranslated) {
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"another folder moved into its place", false}, {"a link to another folder in its place", true}};
    for (const auto& c : cases) {
#ifdef _WIN32
        if (c.link) continue;  // links need a privilege on Windows
#endif
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        for (const char* folder : {"Vesko/", "Other/"}) {
            tree.Write(std::string(folder) + "CUSTOMER.DFM", CustomerForm());
            tree.Write(std::string(folder) + "VSKLANG.GER", kGerman);
        }
        RecordingFace face;
        face.itemIndex = 4;  // German
        const std::string vesko = tree.Path("Vesko") + platform::kPathSeparator;
        MainFormHandlers handlers(face, vesko);
        std::filesystem::rename(tree.Path("Vesko"), tree.Path("Vesko.old"));
        if (c.link)
            std::filesystem::create_directory_symlink(tree.Path("Other"), tree.Path("Vesko"));
        else
            std::filesystem::rename(tree.Path("Other"), tree.Path("Vesko"));
        handlers.Button1Click();
        ASSERT_FALSE(face.messages.empty());
        EXPECT_EQ(face.messages.back(),
                  (Message{"The folder " + vesko + " was moved or replaced during the translation.", "Vesko Translator",
                           MessageIcon::Error}));
        EXPECT_EQ(face.closes, 0);
        EXPECT_EQ(tree.Read("Vesko/CUSTOMER.DFM"), CustomerForm()) << "the forms of the folder swapped in";
        EXPECT_EQ(tree.Read("Vesko.old/CUSTOMER.DFM"), CustomerForm());
    }
}

// Mended: the run tells the missing file itself; the handler then frees the
// progress window and goes back to waiting, announcing nothing.
TEST_F(Handlers, LanguageFileGoneAfterTheCheckAnnouncesNothing) {
    face.onProgressCreated = [&] { std::filesystem::remove(tree.Path("VSKLANG.GER")); };
    handlers.Button1Click();
    // The "progress 1" prefix shows that the box came from the progress window, not the main one.
    // There is no "edit1" entry, so the path was not shown either.
    EXPECT_EQ(face.calls, (std::vector<std::string>{"create progress 1", "progress 1 message Language file not found!",
                                                    "free progress 1"}));
    EXPECT_EQ(face.messages.at(0), (Message{"Language file not found!", "Error", MessageIcon::Error}));
    EXPECT_EQ(face.closes, 0);
    EXPECT_FALSE(handlers.Running());
    EXPECT_EQ(tree.Read("CUSTOMER.DFM"), CustomerForm());
}

// A request to close, made where the run lets events through, waits for the
// run; the handler finishes its steps, then the window closes, once.
TEST_F(Handlers, CloseDuringRunWaitsForTheRun) {
    enum How { kCloseBox, kExit };
    for (How how : {kCloseBox, kExit}) {
        SCOPED_TRACE(how == kCloseBox ? "close box" : "Exit");
        // Hides the fixture's face, as `handlers` below hides its handlers, so each round starts
        // with no closes and an idle state.
        RecordingFace face;
        face.itemIndex = 4;
        MainFormHandlers handlers(face, tree.Root());
        // Written afresh because the first round leaves both forms in German.
        tree.Write("CUSTOMER.DFM", CustomerForm());
        tree.Write("Sub/ORDERS.DFM", CustomerForm());
        bool refused = false;
        bool asked = false;
        face.onEvents = [&] {
            // Events come once per form, twice in this tree; only the first one asks to close.
            if (asked) return;
            asked = true;
            // CloseQuery refuses by returning false. Button2Click returns nothing, so its refusal
            // shows in the close count staying at 0.
            if (how == kCloseBox) {
                refused = !handlers.CloseQuery();
            } else {
                handlers.Button2Click();
                refused = face.closes == 0;
            }
            EXPECT_TRUE(handlers.Running());
            EXPECT_EQ(face.closes, 0);
        };
        handlers.Button1Click();
        EXPECT_TRUE(refused);
        EXPECT_TRUE(Translated(tree.Read("Sub/ORDERS.DFM")));
        EXPECT_EQ(face.closes, 1);
        EXPECT_EQ(face.calls.back(), "close");
        EXPECT_EQ(face.calls.at(face.calls.size() - 2), "message The translation is finished!");
    }
}

TEST_F(Handlers, CloseDuringAFailingRunClosesAfterTheReport) {
    tree.Write("Sub/Deeper/BROKEN.DFM", "not a form");
    bool asked = false;
    face.onEvents = [&] {
        if (asked) return;
        asked = true;
        EXPECT_FALSE(handlers.CloseQuery());
    };
    handlers.Button1Click();
    ASSERT_GE(face.calls.size(), 2u);
    EXPECT_EQ(face.calls[face.calls.size() - 2],
              "message Invalid stream format. Not a binary form file: it begins with \"not a form\" (a text).\n\nFile: " +
                  tree.Path("Sub/Deeper/BROKEN.DFM"));
    EXPECT_EQ(face.calls.back(), "close");
}

TEST_F(Handlers, SecondPressDuringRunIsIgnored) {
    int pressed = 0;
    face.onEvents = [&] {
        ++pressed;
        handlers.Button1Click();
    };
    handlers.Button1Click();
    // One press for each of the two forms. A nested run would let through events of its own and
    // push the count higher.
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(face.progress.size(), 1u);
    EXPECT_EQ(face.closes, 1);
    EXPECT_EQ(face.messages.size(), 1u);
}

// While no run is going on, CloseQuery agrees at once and Exit closes directly, leaving the forms
// untouched.
TEST_F(Handlers, ExitEndsWithoutRun) {
    EXPECT_TRUE(handlers.CloseQuery());
    handlers.Button2Click();
    EXPECT_EQ(face.calls, (std::vector<std::string>{"close"}));
    EXPECT_EQ(tree.Read("CUSTOMER.DFM"), CustomerForm());
}

// Names beyond ASCII reach the fields and the messages as UTF-8.
TEST_F(Handlers, PathsBeyondAsciiAreShownAsTheyAre) {
    const std::string name = "Kunden \xc3\xbc\xd0\xb6 \xe7\xaa\x97.DFM";
    const std::string path = tree.Path(name);
    // The engine's paths are UTF-8 on every system.
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    {
        std::ofstream out(native, std::ios::binary);
        out << CustomerForm();
    }
    std::filesystem::remove(Form(1));
    handlers.Button1Click();
    ASSERT_EQ(face.progress.size(), 1u);
    bool seen = false;
    // Searched for rather than expected at a fixed place, since CUSTOMER.DFM is still in the tree
    // and is shown too.
    for (const std::string& call : face.calls) seen = seen || call == "edit2 " + path;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(Translated(platform::ReadWholeFile(path)));
}

// A full stop is added only where the text has no closing mark: "Disk full." and "Language file
// not found!" stay as they are. The parser error brings its line number, 12, into the text, and a
// thrown int falls back to a fixed wording.
TEST(ExceptionReport, CaptionIconAndFullStop) {
    struct Case {
        std::exception_ptr exception;
        const char* shown;
    } cases[] = {
        {std::make_exception_ptr(EReadError("Invalid stream format")), "Invalid stream format."},
        {std::make_exception_ptr(EFOpenError("Cannot open file C:\\Vesko\\MAIN.DFM")),
         "Cannot open file C:\\Vesko\\MAIN.DFM."},
        {std::make_exception_ptr(EParserError("Identifier expected", 12)), "Identifier expected on line 12."},
        {std::make_exception_ptr(EInOutError("Language file not found!")), "Language file not found!"},
        {std::make_exception_ptr(EInOutError("Disk full.")), "Disk full."},
        {std::make_exception_ptr(std::runtime_error("bad thing")), "bad thing."},
        {std::make_exception_ptr(42), "Unknown exception."},
    };
    for (const Case& c : cases) {
        const Message report = ExceptionReport(c.exception);
        EXPECT_EQ(report.text, c.shown);
        EXPECT_EQ(report.caption, "Vesko Translator");
        EXPECT_EQ(report.icon, MessageIcon::Error);
    }
}

}  // namespace
}  // namespace vsk::ui
