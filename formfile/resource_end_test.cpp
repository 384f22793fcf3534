#include <gtest/gtest.h>

#include <string>

#include "formfile/form_file_to_text.h"
#include "formfile/text_to_form_file.h"

namespace vsk::formfile {
namespace {

// Whatever follows the root object is no part of the form: the conversion
// reads past none of it and says where it begins.
TEST(FormFileToText, TellsWhereTheFormResourceEnds) {
    const std::string form = TextToFormFile("object A: TA\r\n  Caption = 'x'\r\n  object B: TB\r\n  end\r\nend\r\n");
    for (const std::string& behind : {std::string(), std::string("object A: TA\r\nend\r\n"), std::string(1000, '\0')}) {
        std::size_t end = 0;
        EXPECT_EQ(FormFileToText(form + behind, end), FormFileToText(form));
        EXPECT_EQ(end, form.size()) << behind.size() << " bytes behind";
    }
}

}  // namespace
}  // namespace vsk::formfile
