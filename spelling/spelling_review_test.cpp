/*
 * Checks the two text splitters the spelling review rests on, without opening a dictionary: a
 * table of UTF-8 texts is run through WordsOf, and one small list through ReadWordList.
 */
#include <gtest/gtest.h>

#include "spelling/spelling_review.h"

namespace vsk::spelling {
namespace {

TEST(WordsOf, TakesOutAcceleratorsAndPlaceholdersAndKeepsWordsWhole) {
    const struct {
        const char* text;
        // Columns count characters, not bytes, and markup taken out still counts: in "Spei&chern
        // unter" the "&" is character 5, so "unter" begins at 12.
        std::vector<std::pair<std::string, int>> words;  // word, column
    } cases[] = {
        {"&Speichern", {{"Speichern", 2}}},  // the accelerator is no letter; the column is in the value
        {"Spei&chern unter", {{"Speichern", 1}, {"unter", 12}}},  // inside a word too
        {"Kunden && Lieferanten", {{"Kunden", 1}, {"Lieferanten", 11}}},
        {"%s Dateien, %0:d von %-8.2f", {{"Dateien", 4}, {"von", 18}}},
        {"Seite %1 von %2", {{"Seite", 1}, {"von", 10}}},
        {"l'adresse d\xE2\x80\x99un e-mail", {{"l'adresse", 1}, {"d\xE2\x80\x99un", 11}, {"e-mail", 16}}},
        {"Win32 MP3 2024 x64", {}},  // words with digits are names and numbers
        {"\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C...", {{"\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C", 1}}},
        {"Ment\xC3\xA9s - 'Vesko' (alt)", {{"Ment\xC3\xA9s", 1}, {"Vesko", 11}, {"alt", 19}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, int>> got;
        // TextWord has no equality operator, so its fields are copied into pairs, which compare in
        // order.
        for (const TextWord& w : WordsOf(c.text)) got.emplace_back(w.word, w.column);
        EXPECT_EQ(got, c.words) << c.text;
    }
}

TEST(ReadWordList, OneWordALineWithoutBlanksCommentsOrMark) {
    // The mark must go before the first line is cut, or "Vesko" would be stored with three extra
    // bytes; the "\r" is trimmed with the blanks.
    EXPECT_EQ(ReadWordList("\xEF\xBB\xBFVesko\r\n  Kundenkartei \n\n# the product's terms\nCRM\n"),
              (std::set<std::string>{"CRM", "Kundenkartei", "Vesko"}));
}

}  // namespace
}  // namespace vsk::spelling
