#pragma once
// Text measurement with FreeType over font files, computed the way Windows'
// GDI computes it: the em size from the form's Font.Height, glyph advances
// hinted for black-and-white rendering and rounded to whole pixels, bitmap
// strikes of the .fon fonts picked and scaled as GDI picks them, and bold
// made up (one pixel wider per character) where the font has no bold face.
#include <filesystem>
#include <memory>
#include <vector>

#include "preview/text_measure.h"

namespace vsk::preview {

// Where the fonts are looked for, first match wins: the folders named in
// VSK_FONT_DIRS (separated by ':'), then Debian's fonts-liberation and
// fonts-wine folders.
std::vector<std::filesystem::path> DefaultFontFolders();

// A measure over the font files found in `fontFolders`. A font file that a
// measurement needs and that is in none of them raises EFOpenError naming it.
std::unique_ptr<TextMeasure> MakeFreeTypeTextMeasure(std::vector<std::filesystem::path> fontFolders);

}  // namespace vsk::preview
