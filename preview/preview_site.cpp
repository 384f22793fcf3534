#include "preview/preview_site.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

#include "review/dry_run.h"
#include "platform/file_system.h"
#include "engine/form_text_translator.h"
#include "language/language_file.h"
#include "engine/lookup.h"
#include "language/text_lines.h"
#include "review/translation_review.h"
#include "formfile/form_file_to_text.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "preview/form_layout.h"
#include "preview/form_page.h"
#include "preview/form_width_review.h"
#include "preview/form_text_tree.h"
#include "preview/html_text.h"
#include "preview/page_fonts.h"
#include "preview/width_diagnosis.h"

namespace vsk::preview {
namespace {

// Every file of the site is written anew beside its name and put in its
// place, never through a link (FileSystem::BeginNewFile).
void WriteFile(platform::FileSystem& files, const std::string& path, const std::string& content) {
    auto file = files.BeginNewFile(path);
    file->Write(content);
    file->Commit();
}

// The letters of a page's name: those a browser's address never misreads.
bool IsPageNameLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// A page's file name: its number, then the form's file name in letters a
// browser's address never misreads.
std::string PageName(int number, const std::string& formPath) {
    std::string base = formPath.substr(formPath.find_last_of("/\\") == std::string::npos ? 0 : formPath.find_last_of("/\\") + 1);
    for (char& c : base)
        if (!IsPageNameLetter(c)) c = '_';
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%05d-", number);
    return prefix + base + ".html";
}

// Whether `name` is one the site gives its pages: five digits, "-", the
// form's file name in the letters PageName keeps, ".html".
bool IsPageName(std::string_view name) {
    if (name.size() < 12 || !name.ends_with(".html") || name[5] != '-') return false;
    for (std::size_t i = 0; i < 5; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return std::all_of(name.begin() + 6, name.end(), IsPageNameLetter);
}

// What an earlier preview left in `folder` that this one did not write
// again: the files whose names `stale` takes (the pages), and the new files
// of writes cut short beside names that `leftoverOf` takes. Removed only
// where they are the program's own: regular files of one name that the user
// of the preview owns, in a folder of theirs. Anything else (another user's
// file, a link, a folder) stays as it is.
void RemoveStaleFiles(platform::FileSystem& files, const std::string& folder, const std::set<std::string>& written,
                      bool (*stale)(std::string_view name), bool (*leftoverOf)(std::string_view name)) {
    for (const platform::FolderEntry& e : files.ListFolder(folder, platform::Links::Refuse)) {
        if (e.directory || e.link || written.count(e.name)) continue;
        std::string_view target;
        const bool leftover = platform::IsReplacementLeftover(e.name, &target);
        if (leftover ? leftoverOf(target) : stale(e.name)) files.DeleteOwnFile(folder + e.name);
    }
}

bool NoName(std::string_view) { return false; }
bool AnyName(std::string_view) { return true; }
bool IsSiteFileName(std::string_view name) {
    return name == "index.html" || name == "index.js" || name == "preview.css" || name == "fonts.css";
}

// The index's filter: an addition to a page that works without script. A
// file beside the index, not a script in it, so that a policy that allows
// the site's own scripts alone still runs it. "#filter=WORDS" in the address
// fills the box.
constexpr const char* kIndexScript = R"JS(// Shows the rows of the forms' table whose text holds every word typed.
(function () {
  'use strict';
  var box = document.getElementById('filter');
  var table = document.getElementById('forms');
  var shown = document.getElementById('shown');
  if (!box || !table) return;
  var rows = Array.prototype.slice.call(table.querySelectorAll('tr.form'));
  function apply() {
    var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
    var count = 0;
    rows.forEach(function (row) {
      var text = row.textContent.toLowerCase();
      var match = words.every(function (w) { return text.indexOf(w) >= 0; });
      row.hidden = !match;
      if (match) ++count;
    });
    if (shown) shown.textContent = words.length ? count + ' of ' + rows.length + ' form files shown' : '';
  }
  var given = /^#filter=(.*)$/.exec(window.location.hash);
  if (given) box.value = decodeURIComponent(given[1]);
  document.getElementById('filter-row').hidden = false;
  box.addEventListener('input', apply);
  apply();
})();
)JS";

std::string TranslatedText(const std::string& formText, const engine::LanguageFile& language, bool useChanged) {
    engine::LanguageFileLookup lookup(language, useChanged);
    engine::StringSource source(formText);
    engine::LineReader reader(source);
    std::string translated;
    engine::StringSink sink(translated);
    engine::LineWriter writer(sink);
    std::string formName;
    engine::TranslateFormText(reader, writer, lookup, formName);
    return translated;
}

// A form's path as the site shows it: below the folder previewed.
std::string Shown(const std::string& path, const std::string& start) {
    // The path must be longer than `start`, so the result is never empty. With start "/app/" the
    // path "/app/sub/a.dfm" shows as "sub/a.dfm"; a path that does not begin with `start` stays
    // whole.
    return !start.empty() && path.size() > start.size() && path.compare(0, start.size(), start) == 0
               ? path.substr(start.size())
               : path;
}

// What became of one form in the callback. Both strings are empty until a page name is chosen or
// an error is caught.
struct Drawn {
    std::string page;   // relative to the site's folder
    std::string error;  // why there is none
};

int CountOf(const std::vector<engine::Finding>& findings, engine::FindingKind kind) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [kind](const engine::Finding& f) { return f.kind == kind; }));
}

}  // namespace

PreviewResult WritePreviewSite(const std::string& languageFile, const std::string& folder,
                               const std::filesystem::path& out, TextMeasure& measure,
                               const PreviewSettings& settings) {
    PreviewResult result;
    platform::FileSystem& files = settings.files ? *settings.files : platform::NativeFileSystem();
    // Without its language file there is nothing to show: no site, not even
    // its folder, that would look like one.
    if (!files.FileExists(languageFile)) {
        result.languageFileFound = false;
        return result;
    }
    // The site's folder may be one that others can write (or whose parent
    // they can): it is held, and every file goes in through its handle.
    std::string site = out.string();
    if (site.empty() || !platform::IsPathSeparator(site.back())) site += platform::kPathSeparator;
    const auto held = files.HoldOutputFolder(site);
    const std::string forms = site + "forms" + platform::kPathSeparator;
    files.MakeFolder(site + "forms");
    PageFonts fonts(measure, site + "fonts", "fonts/", &files);
    std::set<std::string> pagesWritten;
    // A page that cannot be written into the site ends the site: the walk
    // hears nothing of it (a review's failure is not the form's), so it is
    // kept here and raised once the walk is over.
    std::exception_ptr siteFailure;
    const std::string start = platform::StartPath(folder);
    std::map<std::string, Drawn> drawn;
    int number = 0;

    engine::DryRunSettings dry;
    dry.codePage = settings.codePage;
    dry.encoding = settings.encoding;
    dry.useChanged = settings.useChanged;
    dry.files = settings.files;
    dry.tempFolder = folder;
    dry.reviewForm = [&](const engine::TranslatedForm& form) -> std::vector<engine::Finding> {
        if (siteFailure) return {};
        Drawn& d = drawn[form.path];
        try {
            // Translated here in text form, also where the run would stop
            // on writing the form (a read-only file still has its picture).
            const std::string originalText = formfile::FormFileToText(form.original);
            const std::string translatedText = TranslatedText(originalText, form.language, settings.useChanged);
            const FormLayout before = LayOutForm(ReadFormTextTree(originalText), form.codePage, &measure);
            const FormLayout after = translatedText == originalText
                                         ? before
                                         : LayOutForm(ReadFormTextTree(translatedText), form.codePage, &measure);
            const std::vector<WidthDiagnosis> diagnoses = DiagnoseWidths(before, after, measure);
            std::vector<engine::Finding> widths = WidthFindings(
                form.section, diagnoses, EntryLines(form.texts));
            std::vector<engine::Finding> all = form.findings;
            all.insert(all.end(), widths.begin(), widths.end());
            if (settings.moreFindings) {
                std::vector<engine::Finding> more = settings.moreFindings(form);
                all.insert(all.end(), more.begin(), more.end());
            }
            FormPage page;
            page.path = Shown(form.path, start);
            page.section = form.section;
            page.codePage = form.codePage;
            page.original = &before;
            page.translated = &after;
            page.diagnoses = &diagnoses;
            page.findings = &all;
            for (const engine::LookedUpText& t : form.texts)
                if (t.translated && !(t.entry && t.formText && t.entry->value == *t.formText)) ++page.textsTranslated;
            page.indexUrl = "../index.html";
            page.styleUrl = "../preview.css";
            page.fontsUrl = "../fonts.css";
            const std::string name = PageName(++number, form.path);
            d.page = "forms/" + name;
            WriteFile(files, forms + name, FormPageHtml(page, fonts, measure));
            pagesWritten.insert(name);
            ++result.pages;
            return widths;
        } catch (const EFCreateError&) {
            siteFailure = std::current_exception();
            return {};
        } catch (const EFolderChanged&) {
            siteFailure = std::current_exception();
            return {};
        } catch (const EInOutError&) {
            siteFailure = std::current_exception();
            return {};
        } catch (const Exception& e) {
            d.page.clear();
            d.error = "the form could not be drawn: " + ReportText(e);
            return {};
        }
    };
    const engine::TranslationReport report = engine::DryRun(languageFile, folder, dry);
    if (siteFailure) std::rethrow_exception(siteFailure);
    result.languageFileFound = report.languageFileFound;
    result.unlistedFolders = report.unlistedFolders;
    result.languageFileStop = report.languageFileStop;
    result.forms = static_cast<int>(report.forms.size());

    // Worst first: overflows, then crowded texts, then all findings; the
    // walk's order among equals.
    std::vector<const engine::FormReport*> rows;
    for (const engine::FormReport& f : report.forms) rows.push_back(&f);
    auto weight = [](const engine::FormReport* f) {
        return std::make_tuple(CountOf(f->findings, engine::FindingKind::Overflow),
                               CountOf(f->findings, engine::FindingKind::Crowded), f->findings.size());
    };
    std::stable_sort(rows.begin(), rows.end(), [&](auto* a, auto* b) { return weight(a) > weight(b); });

    // The report's texts are UTF-8 already (its sections, messages and findings).
    std::string index = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Translated windows: " +
                        HtmlEscape(languageFile) + "</title><link rel=\"stylesheet\" href=\"preview.css\">"
                        "<script src=\"index.js\" defer></script></head><body>\n";
    index += "<h1>Translated windows</h1>\n<p>Language file " + HtmlEscape(languageFile) + " (" +
             HtmlEscape(report.languageFileReading) + "), forms below " + HtmlEscape(folder) + ": " +
             std::to_string(result.forms) + (result.forms == 1 ? " form file" : " form files") + ", worst first.</p>\n";
    if (!report.languageFileFound) index += "<p class=\"overflow\">The language file was not found.</p>\n";
    if (!report.languageFileStop.empty())
        index += "<p class=\"overflow\">The run would stop before any form: " + HtmlEscape(report.languageFileStop) +
                 "</p>\n";
    // Hidden until the script shows it: without script there is nothing to type into.
    index += "<p id=\"filter-row\" hidden><label for=\"filter\">Filter the form files:</label> "
             "<input type=\"search\" id=\"filter\" placeholder=\"form, section or finding\"> "
             "<span id=\"shown\"></span></p>\n";
    index += "<table id=\"forms\"><tr><th>form file</th><th>section</th><th>texts translated</th><th>overflow</th><th>crowded</th>"
             "<th>other findings</th></tr>\n";
    for (const engine::FormReport* f : rows) {
        const int overflow = CountOf(f->findings, engine::FindingKind::Overflow);
        const int crowded = CountOf(f->findings, engine::FindingKind::Crowded);
        result.overflows += overflow;
        result.crowded += crowded;
        // In the text report's words and order, one kind a line.
        std::map<engine::FindingKind, int> others;
        for (const engine::Finding& x : f->findings)
            if (x.kind != engine::FindingKind::Overflow && x.kind != engine::FindingKind::Crowded) ++others[x.kind];
        std::string otherText;
        for (const auto& [kind, n] : others)
            otherText += (otherText.empty() ? "" : "<br>") + HtmlEscape(engine::FindingKindTitle(kind)) + ": " +
                         std::to_string(n);
        auto it = drawn.find(f->path);
        std::string pathCell = HtmlEscape(Shown(f->path, start));
        if (it != drawn.end() && !it->second.page.empty()) {
            pathCell = "<a href=\"" + HtmlEscape(it->second.page) + "\">" + pathCell + "</a>";
        } else {
            std::string why = it != drawn.end() && !it->second.error.empty() ? it->second.error
                              : !f->stop.empty()                            ? f->stop
                                                                            : "not drawn";
            result.notDrawn.emplace_back(f->path, why);
            pathCell += "<br><span class=\"overflow\">" + HtmlEscape(why) + "</span>";
        }
        if (!f->stop.empty())
            pathCell += "<br><span class=\"overflow\">The run would stop here: " + HtmlEscape(f->stop) + "</span>";
        index += "<tr class=\"form\"><td>" + pathCell + "</td><td>" + HtmlEscape(f->section) + "</td><td>" +
                 std::to_string(f->translated.size()) + "</td><td" + (overflow ? " class=\"overflow\"" : "") + ">" +
                 std::to_string(overflow) + "</td><td" + (crowded ? " class=\"crowded\"" : "") + ">" +
                 std::to_string(crowded) + "</td><td>" + otherText + "</td></tr>\n";
    }
    index += "</table>\n";
    for (const std::string& u : report.unlistedFolders)
        index += "<p class=\"overflow\">" + HtmlEscape(u) + ": the folder could not be listed; its form files are not reached.</p>\n";
    index += "<h2>Fonts</h2>\n<p>Widths are measured with the fonts the forms name, or their metric-compatible "
             "stand-ins; the pictures draw with the same files where a browser can draw them.</p><ul>\n";
    for (const std::string& line : fonts.Report()) index += "<li>" + HtmlEscape(line) + "</li>\n";
    index += "</ul>\n<p>Not measured: hints, menu items, tabs, the title bar and the items of list and combo boxes "
             "(a list scrolls, a menu or a tab grows with its texts).</p>\n</body></html>\n";
    WriteFile(files, site + "preview.css", kPreviewStyle);
    WriteFile(files, site + "index.js", kIndexScript);
    WriteFile(files, site + "fonts.css", fonts.FontFaces());
    RemoveStaleFiles(files, forms, pagesWritten, IsPageName, IsPageName);
    RemoveStaleFiles(files, site, {}, NoName, IsSiteFileName);
    // Of the fonts only the leftovers: a font stays, an earlier page may name it.
    RemoveStaleFiles(files, site + "fonts" + platform::kPathSeparator, {}, NoName, AnyName);
    // Last: a site whose index is there is whole.
    WriteFile(files, site + "index.html", index);
    // What else is there stays: the user is told, so that nobody takes it
    // for part of the site, nor expects it gone.
    for (const platform::FolderEntry& e : files.ListFolder(site, platform::Links::Refuse))
        if (!IsSiteFileName(e.name) && !(e.directory && !e.link && (e.name == "forms" || e.name == "fonts")))
            result.otherFiles.push_back(e.name);
    for (const platform::FolderEntry& e : files.ListFolder(forms, platform::Links::Refuse))
        if (!pagesWritten.count(e.name)) result.otherFiles.push_back(std::string("forms") + platform::kPathSeparator + e.name);
    std::sort(result.otherFiles.begin(), result.otherFiles.end());
    return result;
}

}  // namespace vsk::preview
