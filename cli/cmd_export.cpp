/*
 * Writes the entries of a language file and its forms as PO, XLIFF or TMX for a translator's
 * tools. The entries are collected into one document, which two helpers then enrich in place: one
 * adds each entry's control, line and room, the other the findings of a dry run as notes. The
 * finished document is turned into text in memory, and only then is the output opened, written and
 * committed. Forms that could not be read are named at the end and make the command fail, though
 * the output is written.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "cli/version.h"
#include "language/language_file.h"
#include "review/name_escaping.h"
#include "exchange/exchange_document.h"
#include "exchange/po_file.h"
#include "exchange/tmx_file.h"
#include "exchange/xliff_file.h"
#include "language/ascii_case.h"
#include "platform/file_system.h"
#include "preview/form_width_review.h"
#include "review/dry_run.h"
#include "platform/files.h"
#include "preview/control_room.h"
#include "preview/text_measure.h"

namespace vsk::cli {
namespace {

// Each entry's control and the room it gives the text, from the first form
// file that looks the key up, measured as check measures it.
void AddControlRooms(exchange::ExchangeDocument& document, const std::string& folder, Streams io) {
    std::unique_ptr<preview::TextMeasure> measure;
    try {
        // On failure the measure stays null and the export goes on without measured widths.
        measure = preview::MakeSystemTextMeasure();
    } catch (const std::exception& e) {
        io.err << "vsktrans export: the texts' room is not measured: " << e.what() << "\n";
    }
    // Form file to its controls, so a form named by many entries is read and measured once.
    std::map<std::string, std::map<std::string, preview::ControlRoom>> byFile;
    const std::string start = platform::StartPath(folder);
    for (exchange::ExchangeEntry& e : document.entries) {
        for (std::size_t i = 0; i < e.files.size(); ++i) {
            auto [rooms, fresh] = byFile.try_emplace(e.files[i]);
            // Only the first entry that names the file reads it. If that throws, the empty map
            // stays in the cache and the file is not tried again.
            if (fresh) try {
                    rooms->second = preview::ControlRoomsOf(platform::ReadWholeFile(start + e.files[i]), document.codePage,
                                                            measure.get());
                } catch (const std::exception&) {
                    // A form the run stops on is named by the export; it has no layout to tell.
                }
            auto room = rooms->second.find(engine::UpperAsciiCopy(std::string_view(e.key)));
            // One line is added per file, 0 where the key is not found, to keep `lines` in step
            // with `files`: an entry in two forms and found only in the second gets 0 and then its
            // line there.
            e.lines.push_back(room == rooms->second.end() ? 0 : room->second.line);
            // Note, type and width come from the entry's first file alone; later files add only
            // their line.
            if (i > 0 || room == rooms->second.end()) continue;
            // Put in front, so the control is described before the notes the entry already has.
            e.notes.insert(e.notes.begin(), room->second.note);
            e.resourceType = room->second.resourceType;
            e.maxWidth = room->second.room;
        }
    }
}

// What check finds about each entry (its own findings and the widths), as
// notes for the translator's tool.
void AddFindings(exchange::ExchangeDocument& document, const std::string& languageFile, const std::string& folder,
                 const engine::LanguageFile::ReadOptions& read) {
    engine::DryRunSettings settings;
    settings.codePage = read.codePage;
    settings.encoding = read.encoding;
    settings.tempFolder = folder;
    std::unique_ptr<preview::TextMeasure> measure;
    try {
        measure = preview::MakeSystemTextMeasure();
    } catch (const std::exception&) {
        // Said once by the control rooms already.
    }
    // Without a measure the dry run gets no width review and reports just its own findings. The
    // function refers to the local measure, which has to live until DryRun returns.
    if (measure)
        settings.reviewForm = [&](const engine::TranslatedForm& form) -> std::vector<engine::Finding> {
            try {
                return preview::ReviewFormWidths(form, *measure);
            } catch (const std::exception&) {
                // A form whose widths cannot be measured gives no width findings instead of ending
                // the whole dry run.
                return {};
            }
        };
    const engine::TranslationReport report = engine::DryRun(languageFile, folder, settings);
    // Both sides build the key with EntryContext and upper-case it, so "[A] Save.Caption" and "[a]
    // SAVE.CAPTION" meet. Findings without a key belong to no entry and are left out, as are those
    // that only say the text equals the form's.
    std::map<std::string, std::vector<std::string>> notes;  // upper-cased "[section] key" -> findings
    for (const engine::FormReport& f : report.forms)
        for (const engine::Finding& x : f.findings)
            if (!x.key.empty() && x.kind != engine::FindingKind::SameAsForm)
                notes[engine::UpperAsciiCopy(exchange::EntryContext(f.section, x.key))].push_back(
                    std::string(engine::FindingKindName(x.kind)) + ": " + x.reason);
    for (exchange::ExchangeEntry& e : document.entries) {
        auto n = notes.find(engine::UpperAsciiCopy(exchange::EntryContext(e.section, e.key)));
        if (n == notes.end()) continue;
        // A key looked up by several forms can bring the same finding several times; it is noted
        // once.
        for (const std::string& note : n->second)
            if (std::find(e.notes.begin(), e.notes.end(), note) == e.notes.end()) e.notes.push_back(note);
    }
}

}  // namespace

int CmdExport(const std::vector<std::string>& givenArgs, Streams io) {
    const Command& self = FindCommand("export");
    std::vector<std::string> args = givenArgs;
    std::string problem;
    engine::LanguageFile::ReadOptions read;
    if (!TakeReadOptions(args, read, problem)) return UsageError(self, io, problem);
    std::string format;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--format" || a.starts_with("--format=")) {
            if (a == "--format" && i + 1 == args.size()) return UsageError(self, io, "--format needs po, xliff or tmx");
            // "--format=" has nine characters. With nothing after it the format is empty and is
            // refused by the next test; when the option is given twice, the last one counts.
            format = a == "--format" ? args[++i] : a.substr(9);
            if (format != "po" && format != "xliff" && format != "tmx")
                return UsageError(self, io, "--format: \"" + format + "\" is none of po, xliff, tmx");
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return UsageError(self, io, "unknown option " + a);
        } else {
            operands.push_back(a);
        }
    }
    if (format.empty()) return UsageError(self, io, "needs --format po, xliff or tmx");
    if (operands.size() != 3) return UsageError(self, io, "needs the language file, the folder and OUT");
    const std::string& languageFile = operands[0];
    const std::string& folder = operands[1];
    if (languageFile.empty() || folder.empty() || operands[2].empty())
        return UsageError(self, io, "the language file, the folder and OUT must not be empty");
    if (int status = CheckFolder(self, io, folder)) return status;
    // Done before anything is loaded, so an unsuitable pair of input and output ends the command
    // early.
    if (int refused = CheckInputAndOutput(self, io, languageFile, operands[2], OutputKind::Text)) return refused;
    platform::FileSystem& files = platform::NativeFileSystem();
    // Nothing reads this variable: it keeps the hold on the folder alive until the function
    // returns, across the load, the dry run and the writing.
    const auto held = files.HoldTree(platform::StartPath(folder), false);
    const engine::LanguageFile file = engine::LanguageFile::LoadForFolder(files, languageFile, folder, read);
    exchange::ExchangeDocument document = exchange::CollectExchange(folder, file, file.TextCodePage());
    AddControlRooms(document, folder, io);
    AddFindings(document, languageFile, folder, read);
    // The whole text is made before the output object exists, so an exception while formatting
    // comes before any writing.
    const std::string text = format == "po"      ? exchange::WritePo(document, std::string("vsktrans ") + Version())
                             : format == "xliff" ? exchange::WriteXliff(document, Version())
                                                 : exchange::WriteTmx(document, Version());
    CommandOutput out(operands[2], io);
    out.Write(text);
    out.Commit();
    const exchange::StateCounts c = exchange::CountStates(document);
    // Obsolete entries get a remark only for XLIFF and TMX, which do not carry them all; a PO
    // does, so it needs none.
    io.err << "vsktrans export: " << c.translated << " translated, " << c.toReview << " to review, " << c.untranslated
           << " still to translate, " << c.kept << " kept, " << c.obsolete << " obsolete"
           << (format == "po" || c.obsolete == 0 ? ""
               : format == "xliff"                ? " (not written: XLIFF has no place for them)"
                                                  : " (a memory holds the translated ones)")
           << "\n";
    // Path and message are joined first and escaped together, since either may hold characters
    // unfit for a terminal.
    for (const auto& [path, message] : document.failures) io.err << engine::EscapeName(path + ": " + message) << "\n";
    // Written all the same (every entry obsolete, none lost), but most likely
    // not the folder meant.
    if (document.forms == 0 && document.failures.empty()) {
        io.err << NoFormFileText("export", folder) << "\n";
        return kFailure;
    }
    return document.failures.empty() ? kSuccess : kFailure;
}

}  // namespace vsk::cli
