/*
 * Builds reports by hand, without reading a language file or a form, and checks what the two
 * writers and the verdict methods make of them. One helper supplies a report whose single form
 * fails its round trip; the other test starts from a default report and then changes one flag in a
 * copy. The texts and the first JSON document are compared whole, so wording, field order, spacing
 * and plurals are all fixed here, and a change to a writer's output must be repeated in these
 * strings.
 */
#include "review/translation_report.h"

#include <gtest/gtest.h>

namespace vsk::engine {
namespace {

// A form that reads back otherwise, and names that need escaping in JSON.
TranslationReport RoundTripFailure() {
    TranslationReport r;
    r.languageFile = "C:\\Vesko\\VSKLANG.DK";
    r.folder = "C:\\Vesko\\";
    FormReport f;
    // The JSON writer has to double the backslash before the quote and give the quote a backslash
    // of its own; the text writer prints the path as it is.
    f.path = "C:\\Vesko\\\"Q\".DFM";
    f.section = "Form1";
    // Only this list is filled, not the form's states. So the summary counts 1 translated (looked
    // up: 1 + 0 + 0) while the lines about entries stay at 0 translated: the two counts have
    // separate sources.
    f.translated = {"Form1.Caption"};
    // A text here marks the failure; stop stays empty, so the run itself goes on past this form.
    f.roundTrip = "the new form file, converted to text and back, differs from byte 40";
    f.changed = true;
    r.forms.push_back(f);
    return r;
}

TEST(TranslationReport, ARoundTripFailureIsAnErrorThoughTheRunWouldComplete) {
    TranslationReport r = RoundTripFailure();
    EXPECT_EQ(r.RunStopsAt(), nullptr);
    EXPECT_FALSE(r.AllWell());
    // The folder gets no line in the text, and neither does the empty languageFileReading. The
    // clause on round trip failures appears in the summary because there is one; the empty report
    // below has none.
    EXPECT_EQ(ReportAsText(r),
              "Language file: C:\\Vesko\\VSKLANG.DK\n"
              "Form file: C:\\Vesko\\\"Q\".DFM\n"
              "  section: Form1\n"
              "  looked up: 1\n"
              "  translated: 1\n"
              "  same as the form: 0\n"
              "  not translated: 0\n"
              "  entries: 0 translated, 0 to review, 0 still to translate, 0 kept on purpose, 0 obsolete\n"
              "  error: the new form file, converted to text and back, differs from byte 40\n"
              "Entries of all forms, each key once: 0 translated, 0 to review, 0 still to translate, 0 kept on purpose, "
              "0 obsolete\n"
              "Summary: 1 form file visited, 1 changed, 1 text looked up, 1 translated, 0 same as the form, 0 not translated, 0 entries "
              "unused, 0 sections matching no form, 0 findings, 1 form file failing the round trip; the run would "
              "complete\n");
    // Empty strings such as stop come out as null, not as "". The summary holds runCompletes true
    // beside roundTripErrors 1.
    EXPECT_EQ(ReportAsJson(r),
              "{\n"
              "  \"languageFile\": \"C:\\\\Vesko\\\\VSKLANG.DK\",\n"
              "  \"folder\": \"C:\\\\Vesko\\\\\",\n"
              "  \"languageFileFound\": true,\n"
              "  \"languageFileReading\": null,\n"
              "  \"languageFileStop\": null,\n"
              "  \"forms\": [\n"
              "    {\"path\": \"C:\\\\Vesko\\\\\\\"Q\\\".DFM\", \"section\": \"Form1\", \"translated\": [\"Form1.Caption\"], "
              "\"untranslated\": [], \"stop\": null, \"roundTripError\": \"the new form file, converted to text and back, "
              "differs from byte 40\", \"sameAsForm\": [], \"findings\": [], \"changed\": true, \"reached\": true, "
              "\"heldBack\": [], \"states\": {\"translated\": {\"entries\": 0, \"words\": 0}, "
              "\"toReview\": {\"entries\": 0, \"words\": 0}, \"toReviewChanged\": {\"entries\": 0, \"words\": 0}, \"toReviewCarriedByText\": {\"entries\": 0, \"words\": 0}, \"stillToTranslate\": {\"entries\": 0, \"words\": 0}, \"kept\": {\"entries\": 0, \"words\": 0}, \"obsolete\": {\"entries\": 0, \"words\": 0}}}\n"
              "  ],\n"
              "  \"unlistedFolders\": [],\n"
              "  \"unusedEntries\": [],\n"
              "  \"unmatchedSections\": [],\n"
              "  \"findings\": [],\n"
              "  \"summary\": {\"forms\": 1, \"changed\": 1, \"translated\": 1, \"untranslated\": 0, \"unusedEntries\": 0, "
              "\"unmatchedSections\": 0, \"roundTripErrors\": 1, \"unlistedFolders\": 0, \"runCompletes\": true, "
              "\"runStopsAt\": null, \"lookedUp\": 1, \"sameAsForm\": 0, \"findings\": 0, \"stillToTranslate\": 0, "
              "\"cannotBeGiven\": 0, \"heldBack\": 0, \"states\": {\"translated\": {\"entries\": 0, \"words\": 0}, "
              "\"toReview\": {\"entries\": 0, \"words\": 0}, \"toReviewChanged\": {\"entries\": 0, \"words\": 0}, \"toReviewCarriedByText\": {\"entries\": 0, \"words\": 0}, \"stillToTranslate\": {\"entries\": 0, \"words\": 0}, \"kept\": {\"entries\": 0, \"words\": 0}, \"obsolete\": {\"entries\": 0, \"words\": 0}}}\n"
              "}\n");
}

TEST(TranslationReport, EmptyTreeAndMissingLanguageFile) {
    TranslationReport empty;
    empty.languageFile = "L";
    empty.folder = "F";
    // No forms is no failure: languageFileFound is true by default and nothing else is set that
    // could spoil the verdict.
    EXPECT_TRUE(empty.AllWell());
    EXPECT_EQ(ReportAsText(empty),
              "Language file: L\n"
              "Entries of all forms, each key once: 0 translated, 0 to review, 0 still to translate, 0 kept on purpose, "
              "0 obsolete\n"
              "Summary: 0 form files visited, 0 changed, 0 texts looked up, 0 translated, 0 same as the form, 0 not "
              "translated, 0 entries unused, 0 sections matching no form, 0 findings; the run would complete\n");
    TranslationReport missing = empty;
    missing.languageFileFound = false;
    EXPECT_FALSE(missing.AllWell());
    // This one line replaces the whole text report, summary included, while the JSON keeps its
    // structure with an empty list of forms.
    EXPECT_EQ(ReportAsText(missing), "Language file not found!\n");
    EXPECT_NE(ReportAsJson(missing).find("\"forms\": [],\n"), std::string::npos);
    EXPECT_NE(ReportAsJson(missing).find("\"runCompletes\": false"), std::string::npos);
}

}  // namespace
}  // namespace vsk::engine
