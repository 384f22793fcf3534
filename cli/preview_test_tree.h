/*
 * Writes a fresh scratch tree before each test that uses the fixture: two binary form files under
 * inst, one of them in a subfolder, and a language file beside inst with a section for each form.
 * A test then runs commands on those paths and compares what they report or draw. The tests count
 * controls and name the overflowing keys exactly, so a control, width or text changed here changes
 * their expected values too.
 */
#pragma once
// The small tree the preview's tests draw: a dialog whose translation
// overflows, a form whose translation fits.
#include <gtest/gtest.h>

#include "formfile/text_to_form_file.h"
#include "platform/test_tree.h"

namespace vsk::cli {

// A dialog in Arial 8 whose translation overflows a 75-pixel button and the
// second column of a radio group, and a form whose translation fits.
class PreviewTree : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("inst/PLAIN.DFM", formfile::TextToFormFile(
            "object Plain: TForm\r\n  ClientWidth = 200\r\n  ClientHeight = 100\r\n  Caption = 'Plain'\r\n"
            "  object Go: TButton\r\n    Left = 8\r\n    Top = 8\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'Go'\r\n  end\r\nend\r\n"));
        // Font.Height -11 is 8 points at 96 dpi: 8 * 96 / 72 = 10.67, rounded to 11. The markup in
        // the caption shows as plain text in an HTML page only if it is escaped there.
        tree.Write("inst/sub/DIALOG.DFM", formfile::TextToFormFile(
            "object Dialog: TForm\r\n  BorderStyle = bsDialog\r\n  Caption = 'Options <img src=x onerror=alert(1)>'\r\n"
            "  ClientHeight = 200\r\n  ClientWidth = 320\r\n  Font.Color = clWindowText\r\n  Font.Height = -11\r\n"
            "  Font.Name = 'Arial'\r\n  Font.Style = []\r\n"
            "  object Fits: TButton\r\n    Left = 8\r\n    Top = 160\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'OK'\r\n  end\r\n"
            "  object TooWide: TButton\r\n    Left = 88\r\n    Top = 160\r\n    Width = 75\r\n    Height = 25\r\n"
            "    Caption = 'Cancel'\r\n  end\r\n"
            "  object TopPanel: TPanel\r\n    Left = 0\r\n    Top = 0\r\n    Width = 320\r\n    Height = 41\r\n"
            "    Align = alTop\r\n    Caption = ''\r\n"
            "    object Inner: TCheckBox\r\n      Left = 8\r\n      Top = 12\r\n      Width = 97\r\n      Height = 17\r\n"
            "      Caption = 'Remember'\r\n    end\r\n  end\r\n"
            "  object Label1: TLabel\r\n    Left = 8\r\n    Top = 60\r\n    Width = 31\r\n    Height = 14\r\n"
            "    Caption = 'Name:'\r\n  end\r\n"
            "  object Choice: TRadioGroup\r\n    Left = 8\r\n    Top = 80\r\n    Width = 185\r\n    Height = 70\r\n"
            "    Columns = 2\r\n    Items.Strings = (\r\n      'One'\r\n      'Two'\r\n      'Three')\r\n  end\r\nend\r\n"));
        // The umlaut and the sharp s are single bytes, not UTF-8. Item3 counts from one, so it
        // translates 'Three'; the first two items have no entry.
        tree.Write("VSKLANG.GER",
                   "[Dialog]\r\nFits.Caption=Ja\r\nTooWide.Caption=Abbrechen und alle \xC4nderungen verwerfen\r\n"
                   "Inner.Caption=Merken\r\nLabel1.Caption=<b>Name</b>\r\nChoice.Item3=Dreihundertdreiunddrei\xDFig\r\n"
                   "[Plain]\r\nGo.Caption=Los\r\n");
    }

    test::TempTree tree;
};

}  // namespace vsk::cli
