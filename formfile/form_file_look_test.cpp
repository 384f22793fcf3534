/*
 * Checks the wording for each kind of input twice: directly from NotAFormFileDetail, then through
 * the exception that FormFileToText throws for the same bytes. The cases cover empty data, cut and
 * uncut quotes, and bytes with no guess.
 */
#include "formfile/form_file_look.h"

#include <gtest/gtest.h>

#include "formfile/form_file_to_text.h"
#include "platform/errors.h"

namespace vsk::formfile {
namespace {

TEST(NotAFormFile, SaysWhatTheFileLooksLike) {
    struct Case {
        // Cases with a zero byte are built with an explicit length, or the string would end at
        // that byte.
        std::string bytes;
        const char* detail;
    } cases[] = {
        {"", "Not a binary form file: it is empty."},
        {"object Form1: TForm1\r\nend\r\n",
         "Not a binary form file: it begins with \"object Form1: TForm1#13#10en...\" (a form's text form)."},
        {"\xEF\xBB\xBF  inherited F: TF\r\n",
         "Not a binary form file: it begins with \"#239#187#191  inherited F: TF#13#10\" (a form's text form)."},
        {std::string("TPF0\x06TForm1", 11),
         "Not a binary form file: it begins with \"TPF0#6TForm1\" (a binary form without the resource header that a "
         "form file begins with)."},
        {std::string("PK\x03\x04\x14\x00", 6), "Not a binary form file: it begins with \"PK#3#4#20#0\" (a ZIP archive)."},
        {std::string("MZ\x90\x00", 4), "Not a binary form file: it begins with \"MZ#144#0\" (a Windows program or library)."},
        {"[MainForm]\r\nA=B\r\n", "Not a binary form file: it begins with \"[MainForm]#13#10A=B#13#10\" (a text)."},
        {std::string("\x01\x02\x03", 3), "Not a binary form file: it begins with \"#1#2#3\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(NotAFormFileDetail(c.bytes), c.detail);
        // Every face reports it after the class library's message.
        try {
            FormFileToText(c.bytes);
            // Reached when the conversion throws nothing; an exception of another type is not
            // caught here and fails the test too.
            ADD_FAILURE() << "no failure";
        } catch (const EInvalidImage& e) {
            // The detail must show up in ReportText alone, with Message() left unchanged.
            EXPECT_EQ(e.Message(), "Invalid stream format") << "the message stays the class library's";
            EXPECT_EQ(ReportText(e), std::string("Invalid stream format. ") + c.detail);
        }
    }
}

}  // namespace
}  // namespace vsk::formfile
