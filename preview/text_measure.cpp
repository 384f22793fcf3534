/*
 * Turns what Face tells about a font into one report line: the name asked for, the family that
 * measured it, its file if it has one, and the traits that apply.
 */
#include "preview/text_measure.h"

namespace vsk::preview {

std::string TextMeasure::FaceUsed(const FontSpec& font) {
    const FaceInfo face = Face(font);
    std::string line = face.requested + " -> ";
    line += face.file.empty() ? face.family : face.family + " (" + face.file.filename().string() + ")";
    std::string notes;
    // Puts a comma before each note but the first; if none is added, `notes` stays empty and the
    // brackets are left out.
    const auto note = [&notes](const char* text) {
        if (!notes.empty()) notes += ", ";
        notes += text;
    };
    if (face.bitmap) note("bitmap");
    if (face.standIn) note("stand-in");
    if (face.simulatedBold) note("simulated bold");
    if (face.simulatedItalic) note("simulated italic");
    if (face.drawnSize) note("drawn size");
    if (!notes.empty()) line += " [" + notes + "]";
    return line;
}

}  // namespace vsk::preview
