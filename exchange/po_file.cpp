/*
 * Turns an ExchangeDocument into PO text and parses PO text back into messages. WritePo puts out a
 * fixed header entry and then the entries in the document's order, quoting their texts through
 * AppendString and Escaped. ReadPo hands the text to a Reader, which goes line by line, gathers
 * one message at a time and files it when the next one begins or the text ends. A message is tied
 * to its language file entry by its msgctxt, which EntryContext builds and SplitEntryContext takes
 * apart. A breach of the format ends the reading with an EParserError, so the caller gets no
 * partial result.
 */
#include "exchange/po_file.h"

#include <cctype>
#include <cstdio>

#include "language/ascii_case.h"
#include "language/code_page_utf8.h"
#include "platform/errors.h"

namespace vsk::exchange {
namespace {

// The comments WritePo puts above the header entry itself; the others there
// are the language file's header, which import gives back.
constexpr std::string_view kMadeFrom = "The translation of the forms' texts, made from ";
constexpr std::string_view kContextNote =
    "msgctxt names the language file's section and key; import it back with vsktrans import.";

// A PO string's body: C escapes for what cannot stand in quotes.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // c is unsigned, so UTF-8 bytes from 128 up do not count as below 32 and pass
                // through unchanged. The octal escape has three digits throughout, since a reader
                // takes up to three: byte 1 before the text 2 gives \0012, while \12 would read
                // back as a line break.
                if (c < 32 || c == 127) {
                    char octal[6];
                    std::snprintf(octal, sizeof octal, "\\%03o", c);
                    out += octal;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

// `keyword "text"`, split after each line break as gettext writes it, with
// `prefix` ("#~ ", "#| ") before every line.
void AppendString(std::string& out, std::string_view prefix, std::string_view keyword, std::string_view text) {
    // A line break at the very end opens no further part: "a\n" stays one part, "a\nb" gives two.
    // An empty text gives one empty part, so the keyword still gets its "".
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string_view::npos && nl + 1 < text.size(); at = nl + 1)
        parts.push_back(text.substr(at, nl + 1 - at));
    parts.push_back(text.substr(at));
    out += std::string(prefix) + std::string(keyword) + " ";
    // With several parts the keyword's own line holds an empty string and the parts follow as
    // continuation lines, which a reader joins again. Each of these lines needs the prefix too, or
    // an obsolete message would be only partly marked.
    if (parts.size() > 1) out += "\"\"\n" + std::string(prefix);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += std::string(prefix);
        out += "\"" + Escaped(parts[i]) + "\"\n";
    }
}

// What follows "#:" may not hold blanks: gettext takes a blank as the end of a reference.
std::string Reference(std::string_view path) {
    std::string out;
    // This works one way only: "sub dir/OTHER.DFM" becomes "sub_dir/OTHER.DFM", and reading does
    // not turn it back.
    for (char ch : path) out += ch == ' ' ? '_' : ch;
    return out;
}

// Goes through one PO text once; lineNumber_ keeps counting, so a second text needs a new Reader.
// Fail throws, so code after a failed check can rely on what was checked.
class Reader {
public:
    Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    // A message stays open after its msgstr, because continuation lines may still follow. It is
    // filed when a comment, a previous string or a keyword opens the next one, and the last one
    // after the loop.
    PoFile Read() {
        PoFile file;
        PoMessage message;
        bool hasHeader = false;
        // Which string the continuation lines go on: 0 none, 1 msgctxt, 2 msgid,
        // 3 msgstr, 4 previous msgid, 5 a string that is read and dropped.
        int current = 0;
        std::string dropped;
        bool begun = false;  // the message has a keyword
        bool hasId = false, hasStr = false;
        // Files the gathered message and clears the state for the next. Before the first keyword
        // it does nothing, so comments already gathered stay with the message they precede;
        // comments after the last message are dropped.
        auto finish = [&] {
            if (!begun) return;
            if (!hasId || !hasStr) Fail(hasId ? "a msgid without its msgstr" : "a msgstr without its msgid", message.line);
            // The header is the first active message with no msgctxt and an empty msgid, and it
            // does not go into messages. A msgctxt of "" still counts as a context, so such a
            // message is not taken for the header.
            if (!message.context && message.id.empty() && !message.obsolete && !hasHeader) {
                file.header = message.str;
                hasHeader = true;
                // The first of WritePo's lines is matched by its beginning, as the language file's
                // name follows it, the second as a whole. If their wording changes, the lines in
                // PO files already written come back as header comments.
                for (std::string& c : message.translatorComments)
                    if (!c.starts_with(kMadeFrom) && c != kContextNote) file.headerComments.push_back(std::move(c));
                CheckCharset(file.header, message.line);
            } else {
                // Obsolete messages may repeat others. The same msgid may stand once under each
                // context, and a missing context differs from an empty one.
                for (const PoMessage& m : file.messages)
                    if (!m.obsolete && !message.obsolete && m.context == message.context && m.id == message.id)
                        Fail("a message repeated (the same msgctxt and msgid as on line " + std::to_string(m.line) + ")",
                             message.line);
                file.messages.push_back(std::move(message));
            }
            // current has to be reset together with message: its values 1 and 4 stand for
            // optionals that are empty in the new message.
            message = PoMessage();
            begun = hasId = hasStr = false;
            current = 0;
        };
        std::size_t at = 0;
        while (at < text_.size()) {
            std::size_t end = text_.find('\n', at);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(at, end - at);
            at = end + 1;
            ++lineNumber_;
            // Trim takes only blanks and tabs, so the carriage return of a CR LF line has to go
            // first.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Left in place, the byte order mark would hide the # or the keyword of the first
            // line.
            if (lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
            line = Trim(line);
            if (line.empty()) continue;
            bool obsolete = false;
            bool previous = false;
            // The markers are cut off here so that the keyword and string handling below serves
            // active, obsolete and previous strings alike. "#~|" marks a string that is both
            // obsolete and previous.
            if (line.starts_with("#~")) {
                obsolete = true;
                line = Trim(line.substr(2));
                if (line.starts_with("|")) {
                    previous = true;
                    line = Trim(line.substr(1));
                }
            } else if (line.starts_with("#|")) {
                previous = true;
                line = Trim(line.substr(2));
            } else if (line[0] == '#') {
                // A comment after a complete message belongs to the next one; a comment between
                // msgid and msgstr stays with the message it interrupts.
                if (begun && hasStr) finish();
                const char kind = line.size() > 1 ? line[1] : ' ';
                const std::string_view body = line.size() > 2 ? Trim(line.substr(2)) : std::string_view();
                if (kind == ',') {
                    std::size_t p = 0;
                    // "c-format, fuzzy" gives two flags; fuzzy sets the bool and stays in the list
                    // as well. Empty pieces between commas are left out.
                    while (p < body.size()) {
                        std::size_t comma = body.find(',', p);
                        if (comma == std::string_view::npos) comma = body.size();
                        std::string_view flag = Trim(body.substr(p, comma - p));
                        if (flag == "fuzzy") message.fuzzy = true;
                        if (!flag.empty()) message.flags.emplace_back(flag);
                        p = comma + 1;
                    }
                } else if (kind == '.') {
                    message.extractedComments.emplace_back(body);
                } else if (kind == ':') {
                    message.references.emplace_back(body);
                } else {
                    message.translatorComments.emplace_back(line.size() > 1 ? Trim(line.substr(1)) : "");
                }
                continue;
            }
            // A bare "#~" or "#|" is empty once its marker is gone, and line[0] below needs a
            // character.
            if (line.empty()) continue;
            if (line[0] == '"') {
                // current becomes 1 or 4 only where context or previousId has just been given its
                // value, so the optionals dereferenced here are filled.
                std::string* target = current == 1   ? &*message.context
                                      : current == 2 ? &message.id
                                      : current == 3 ? &message.str
                                      : current == 4 ? &*message.previousId
                                      : current == 5 ? &dropped
                                                     : nullptr;
                if (!target) Fail("a string that follows no keyword", lineNumber_);
                *target += Unquote(line);
                continue;
            }
            std::size_t blank = line.find_first_of(" \t");
            if (blank == std::string_view::npos) Fail("a keyword without its string", lineNumber_);
            const std::string_view keyword = line.substr(0, blank);
            const std::string value = Unquote(Trim(line.substr(blank)));
            if (previous) {
                // A previous string after a msgstr already describes the next message; without
                // filing first, its text would land on the finished one.
                if (begun && hasStr) finish();
                if (keyword == "msgid") {
                    message.previousId = value;
                    current = 4;
                } else {
                    // Other previous strings, such as a msgctxt, are taken in only so that their
                    // continuation lines have a target.
                    dropped = value;
                    current = 5;
                }
                continue;
            }
            // A msgctxt opens a new message; a msgid does so only when none is open or the open
            // one has its msgstr, and otherwise it completes the msgctxt before it. If a msgctxt
            // comes while the open message is incomplete, finish reports that.
            if (keyword == "msgctxt" || (keyword == "msgid" && (!begun || hasStr))) {
                if (begun && (hasStr || keyword == "msgctxt")) finish();
            }
            // The first keyword decides whether the message is obsolete, and its msgstr must carry
            // the same marker.
            if (begun && obsolete != message.obsolete && keyword != "msgctxt" && keyword != "msgid")
                Fail("a message partly obsolete (#~)", lineNumber_);
            if (!begun) {
                begun = true;
                message.obsolete = obsolete;
            }
            if (keyword == "msgctxt") {
                message.context = value;
                current = 1;
            } else if (keyword == "msgid") {
                if (hasId) Fail("a msgid without its msgstr", message.line);
                message.id = value;
                // Later errors about the message as a whole name this line.
                message.line = lineNumber_;
                hasId = true;
                current = 2;
            } else if (keyword == "msgid_plural") {
                // A plural message is represented by its msgid and msgstr[0]; the plural source
                // and the further forms go to dropped, along with their continuation lines.
                dropped = value;
                current = 5;
            } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
                if (!hasId) Fail("a msgstr without its msgid", lineNumber_);
                message.str = value;
                hasStr = true;
                current = 3;
            } else if (keyword.starts_with("msgstr[")) {
                dropped = value;
                current = 5;
            } else {
                Fail("an unknown keyword \"" + std::string(keyword) + "\"", lineNumber_);
            }
        }
        finish();
        return file;
    }

private:
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }
    [[noreturn]] void Fail(const std::string& what, int line) const {
        EParserError e(name_ + ": not a valid PO file: " + what, line);
        e.file = name_;
        throw e;
    }
    void CheckCharset(const std::string& header, int line) const {
        const std::optional<std::string> type = PoHeaderField(header, "Content-Type");
        // A header that names no charset is accepted and its text taken as it is.
        if (!type) return;
        const std::size_t at = engine::UpperAsciiCopy(*type).find("CHARSET=");
        if (at == std::string::npos) return;
        // The position found in the upper-case copy serves for the original too: in "text/plain;
        // charset=utf-8" the match is at 12, so the charset starts at 20.
        const std::string charset = engine::UpperAsciiCopy(type->substr(at + 8));
        if (charset != "UTF-8" && charset != "UTF8" && charset != "CHARSET" && charset != "ASCII" &&
            charset != "US-ASCII")
            Fail("its charset is " + type->substr(at + 8) +
                     "; convert it to UTF-8 first (msgconv --to-code=UTF-8)",
                 line);
    }
    // A quoted PO string's text, its escapes resolved.
    std::string Unquote(std::string_view s) const {
        // The size test refuses a lone quote, which would otherwise pass as both the opening and
        // the closing one.
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') Fail("a string without its quotes", lineNumber_);
        s = s.substr(1, s.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"') Fail("a quote inside a string", lineNumber_);
            if (s[i] != '\\') {
                out += s[i];
                continue;
            }
            if (++i == s.size()) Fail("a string that ends in a backslash", lineNumber_);
            switch (s[i]) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                case '?': out += '?'; break;
                case 'x': {
                    // At most two digits are taken: \x41 gives 4 * 16 + 1 = 65, an A, and a third
                    // digit would be plain text. d | 0x20 makes a letter lower-case, so F counts
                    // 15 as f does.
                    int v = 0, n = 0;
                    while (i + 1 < s.size() && n < 2 && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
                        const char d = s[++i];
                        v = v * 16 + (d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
                        ++n;
                    }
                    if (n == 0) Fail("\\x without hexadecimal digits", lineNumber_);
                    out += static_cast<char>(v);
                    break;
                }
                default:
                    if (s[i] >= '0' && s[i] <= '7') {
                        int v = 0, n = 0;
                        // Steps back to the backslash so that the loop, which looks one character
                        // ahead, meets the first digit too. \102 gives 1 * 64 + 0 * 8 + 2 = 66, a
                        // B, and i ends on the last digit for the outer loop to move on.
                        --i;
                        while (i + 1 < s.size() && n < 3 && s[i + 1] >= '0' && s[i + 1] <= '7') {
                            v = v * 8 + (s[++i] - '0');
                            ++n;
                        }
                        out += static_cast<char>(v);
                    } else {
                        Fail(std::string("an unknown escape \\") + s[i], lineNumber_);
                    }
            }
        }
        return out;
    }

    // Both the text and the name are borrowed from the caller and must outlive the Reader; in
    // ReadPo it lives for one expression.
    std::string_view text_;
    const std::string& name_;
    int lineNumber_ = 0;
};

}  // namespace

// Expects the header with its escapes resolved, one field to a line. Names are compared without
// regard to ASCII case and the first match wins. A field that is there without a value gives an
// empty string, not nullopt.
std::optional<std::string> PoHeaderField(const std::string& header, std::string_view name) {
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::string_view line = std::string_view(header).substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (engine::UpperAsciiCopy(line.substr(0, colon)) != engine::UpperAsciiCopy(name)) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
        return std::string(value);
    }
    return std::nullopt;
}

PoFile ReadPo(std::string_view text, const std::string& name) { return Reader(text, name).Read(); }

// The first line that is neither blank nor a comment decides, so a text of comments alone is not
// PO. Nothing after that line's keyword is looked at, and ReadPo may still refuse the text.
bool LooksLikePo(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line == "\r" || line[0] == '#') continue;
        return line.starts_with("msgid ") || line.starts_with("msgctxt ") || line.starts_with("msgid\t");
    }
    return false;
}

std::string EntryContext(std::string_view section, std::string_view key) {
    return "[" + std::string(section) + "] " + std::string(key);
}

// The first "] " ends the section, so a key may contain one. Without the brackets section and key
// are left untouched, but when only the key is missing both have already been overwritten. "[] K"
// is valid and has an empty section.
bool SplitEntryContext(std::string_view context, std::string& section, std::string& key) {
    if (!context.starts_with("[")) return false;
    const std::size_t close = context.find("] ");
    if (close == std::string_view::npos) return false;
    section = std::string(context.substr(1, close - 1));
    key = std::string(context.substr(close + 2));
    return !key.empty();
}

std::string WritePo(const ExchangeDocument& document, const std::string& generator) {
    std::string out;
    out += "# " + std::string(kMadeFrom) + engine::ValidUtf8(document.languageFile) + ".\n";
    out += "# " + std::string(kContextNote) + "\n";
    // The language file's header, as gettext's tools keep a header's comments.
    for (const std::string& comment : document.headerComments)
        out += comment.empty() ? "#\n" : "# " + engine::ValidUtf8(comment) + "\n";
    out += "msgid \"\"\n";
    out += "msgstr \"\"\n";
    out += "\"Project-Id-Version: Vesko\\n\"\n";
    // Only the language part of the tag is written: "de-DE" gives "de".
    out += "\"Language: " + Escaped(document.languageTag.empty() ? "" : document.languageTag.substr(0, 2)) + "\\n\"\n";
    out += "\"MIME-Version: 1.0\\n\"\n";
    out += "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    out += "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    out += "\"X-Generator: " + Escaped(generator) + "\\n\"\n";
    out += "\"X-Vesko-Code-Page: " + std::to_string(static_cast<int>(document.codePage)) + "\\n\"\n";
    for (const ExchangeEntry& e : document.entries) {
        out += "\n";
        const bool obsolete = e.state.state == TranslationState::Obsolete;
        const std::string_view prefix = obsolete ? "#~ " : "";
        for (const std::string& comment : e.state.comments)
            out += comment.empty() ? "#\n" : "# " + engine::ValidUtf8(comment) + "\n";
        for (const std::string& note : e.notes) out += "#. " + engine::ValidUtf8(note) + "\n";
        if (!obsolete && !e.files.empty()) {
            std::string refs = "#:";
            for (std::size_t i = 0; i < e.files.size(); ++i) {
                std::string r = Reference(engine::ValidUtf8(e.files[i]));
                // lines may be shorter than files; a missing or zero line leaves the reference as
                // the bare path.
                if (i < e.lines.size() && e.lines[i] > 0) r += ":" + std::to_string(e.lines[i]);
                // Starts a new "#:" line before one would pass 79 characters. The first reference
                // on a line is put there however long it is, so no empty "#:" line arises.
                if (refs.size() + 1 + r.size() > 79 && refs != "#:") {
                    out += refs + "\n";
                    refs = "#:";
                }
                refs += " " + r;
            }
            out += refs + "\n";
        }
        if (e.state.state == TranslationState::ToReview) {
            out += "#, fuzzy\n";
            if (e.state.previousSource) AppendString(out, "#| ", "msgid", *e.state.previousSource);
        }
        // The msgctxt is written for every entry, which also keeps an entry with an empty source
        // from being read back as the header.
        AppendString(out, prefix, "msgctxt", EntryContext(e.section, e.key));
        AppendString(out, prefix, "msgid", e.source);
        AppendString(out, prefix, "msgstr", e.translation);
    }
    return out;
}

}  // namespace vsk::exchange
