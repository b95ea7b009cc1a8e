// Dialog templates: the text form parsed into plain structures, and where a module's are.
//
// A template file has one statement per line ('#' starts a comment line):
//   DIALOG x y cx cy          position and size in dialog units
//   STYLE WS_POPUP|0x80       styles by name or number, joined by '|'
//   EXSTYLE ..., CLASS "name", CAPTION "text", FONT points "face"
//   CONTROL class id x y cx cy style "text"    one per control, in tab order
// Texts are UTF-8 in double quotes with the escapes \" \\ \n \t \xHH; id -1 is no id.
#include "../kernel/modules.h"
#include "dialogs_private.h"
#include "win16/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

// Turns a dialog resource reference into a DialogTemplate. LoadDialogTemplate reduces the resource
// name to a number, LoadModuleDialogTemplate finds and reads the file for it, and
// ParseDialogTemplate cuts the text into lines. Each line gets its own Reader, from which
// ParseStatement takes the fields in their fixed order. One unreadable line refuses the whole
// template, so callers get either a complete result or nullopt. Parsing keeps nothing between
// calls but the constant table of style names.
Q_LOGGING_CATEGORY(lcDialogs, "win16.user.dialogs")

namespace win16::user {
namespace {

// Built once, on the first call. A style missing here can still be written as a number, since
// Reader::Style falls back to that.
const std::unordered_map<std::string, DWORD>& StyleNames() {
    static const std::unordered_map<std::string, DWORD> names = {
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
        {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
        {"DS_ABSALIGN", DS_ABSALIGN},
        {"DS_SYSMODAL", DS_SYSMODAL},
        {"DS_LOCALEDIT", DS_LOCALEDIT},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_NOIDLEMSG", DS_NOIDLEMSG},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_OWNERDRAW", BS_OWNERDRAW},
        {"BS_LEFTTEXT", BS_LEFTTEXT},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"ES_WANTRETURN", ES_WANTRETURN},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
        {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
        {"LBS_HASSTRINGS", LBS_HASSTRINGS},
        {"LBS_USETABSTOPS", LBS_USETABSTOPS},
        {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
        {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
        {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
        {"CBS_SORT", CBS_SORT},
        {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"CBS_DISABLENOSCROLL", CBS_DISABLENOSCROLL},
        {"SBS_HORZ", SBS_HORZ},
        {"SBS_VERT", SBS_VERT},
    };
    return names;
}

// A cursor over one line, which only moves forward: a failed read does not put back what it
// consumed, so the caller has to give up the line. It holds a view, so the text must outlive it.
class Reader {
  public:
    explicit Reader(std::string_view line) : line_(line) {}

    bool AtEnd() {
        SkipBlanks();
        return pos_ >= line_.size();
    }

    // Takes everything up to the next blank. False means the line had ended or the word begins
    // with a quote, so a text standing where a bare word belongs is refused.
    bool Word(std::string* out) {
        SkipBlanks();
        const size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t')
            ++pos_;
        *out = std::string(line_.substr(start, pos_ - start));
        return !out->empty() && (*out)[0] != '"';
    }

    bool Number(long* out) {
        std::string word;
        if (!Word(&word))
            return false;
        char* end = nullptr;
        *out = std::strtol(word.c_str(), &end, 0);
        // The whole word must be a number: 12 passes, 12px does not. Base 0 also reads 0x10 as 16
        // and 010 as 8.
        return end && *end == '\0';
    }

    // Starts from 0 and ORs the parts together, so it replaces what was in out. WS_POPUP|0x80 is
    // cut at the bar into a name found in the table and a number, 128; no blanks may stand around
    // the bar, as they would end the word.
    bool Style(DWORD* out) {
        std::string word;
        if (!Word(&word))
            return false;
        *out = 0;
        size_t start = 0;
        // The test is <= so that a bar at the very end still yields one more, empty part, which is
        // then refused. After the last real part, start is size + 1 and the loop ends.
        while (start <= word.size()) {
            size_t bar = word.find('|', start);
            if (bar == std::string::npos)
                bar = word.size();
            const std::string part = word.substr(start, bar - start);
            const auto named = StyleNames().find(part);
            // Tests for the entry, not its value, because some names, such as ES_LEFT, stand for
            // 0.
            if (named != StyleNames().end()) {
                *out |= named->second;
            } else {
                char* end = nullptr;
                const unsigned long value = std::strtoul(part.c_str(), &end, 0);
                if (part.empty() || *end != '\0')
                    return false;
                *out |= DWORD(value);
            }
            start = bar + 1;
        }
        return true;
    }

    // A quoted UTF-8 text; the result is CP932.
    bool Text(std::string* out) {
        SkipBlanks();
        if (pos_ >= line_.size() || line_[pos_] != '"')
            return false;
        std::string utf8;
        std::string raw; // bytes given as \xHH stay as they are
        // Converts the UTF-8 gathered so far and appends it to raw. It runs before each \xHH byte
        // and at the closing quote, which keeps text and raw bytes in their written order and the
        // raw bytes out of the conversion.
        auto flush = [&] {
            raw += Utf8ToCp932(utf8);
            utf8.clear();
        };
        for (++pos_; pos_ < line_.size(); ++pos_) {
            const char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                flush();
                *out = raw;
                return true;
            }
            if (c != '\\' || pos_ + 1 >= line_.size()) {
                utf8 += c;
                continue;
            }
            const char e = line_[++pos_];
            if (e == 'n') {
                utf8 += '\n';
            } else if (e == 't') {
                utf8 += '\t';
            } else if (e == 'x' && pos_ + 2 < line_.size()) {
                flush();
                raw +=
                    char(std::strtol(std::string(line_.substr(pos_ + 1, 2)).c_str(), nullptr, 16));
                // Stops on the second digit; the loop's own step moves past it.
                pos_ += 2;
            } else {
                // Covers \" and \\, and any other escaped character, which stands for itself.
                utf8 += e;
            }
        }
        // The line ended before a closing quote; out is left untouched.
        return false;
    }

  private:
    void SkipBlanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
            ++pos_;
    }
    std::string_view line_;
    size_t pos_ = 0;
};

// Reads the fields after the keyword and stores them in t. False means an unknown keyword, which
// is case-sensitive, or a field that does not fit; t may then be partly filled, and the caller
// discards it. What follows the last field is left for the caller to check.
bool ParseStatement(Reader& r, const std::string& keyword, DialogTemplate* t, bool* sized) {
    long x, y, cx, cy;
    if (keyword == "DIALOG") {
        if (!r.Number(&x) || !r.Number(&y) || !r.Number(&cx) || !r.Number(&cy))
            return false;
        t->x = int16_t(x), t->y = int16_t(y), t->cx = int16_t(cx), t->cy = int16_t(cy);
        *sized = true;
        return true;
    }
    if (keyword == "STYLE")
        return r.Style(&t->style);
    if (keyword == "EXSTYLE")
        return r.Style(&t->exStyle);
    if (keyword == "CAPTION")
        return r.Text(&t->caption);
    if (keyword == "CLASS")
        return r.Text(&t->className);
    if (keyword == "FONT") {
        long points;
        if (!r.Number(&points) || !r.Text(&t->faceName))
            return false;
        t->pointSize = int16_t(points);
        // Added to the style read so far. Since a STYLE line replaces the style, it belongs above
        // FONT for this flag to stay.
        t->style |= DS_SETFONT;
        return true;
    }
    if (keyword == "CONTROL") {
        DialogItemTemplate item;
        long id;
        if (!r.Word(&item.className) || !r.Number(&id) || !r.Number(&x) || !r.Number(&y) ||
            !r.Number(&cx) || !r.Number(&cy) || !r.Style(&item.style) || !r.Text(&item.text))
            return false;
        // The id is cut to 16 bits, so -1 is stored as 0xFFFF.
        item.id = WORD(id);
        item.x = int16_t(x), item.y = int16_t(y), item.cx = int16_t(cx), item.cy = int16_t(cy);
        item.style |= WS_CHILD;
        // Reached only once every field has been read; the order of the CONTROL lines becomes the
        // order of items.
        t->items.push_back(std::move(item));
        return true;
    }
    return false;
}

} // namespace

// Gives, for module app and id 5, the resource folder followed by /dialogs/app/5.dlg. The result
// is empty when the module or the resource folder is.
std::string TemplatePath(std::string_view module, int id) {
    const std::string folder = module.empty() ? std::string() : kernel::ResourceFolder();
    if (folder.empty())
        return {};
    return folder + "/dialogs/" + std::string(module) + "/" + std::to_string(id) + ".dlg";
}

} // namespace win16::user

namespace win16 {

// On failure error, which may be null, receives the reason; on success it is not touched.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error) {
    DialogTemplate t;
    bool sized = false;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number in the message is the line's place in
        // the file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        user::Reader r(line);
        std::string keyword;
        // AtEnd comes first: once it is false, Word takes at least one character and keyword[0]
        // exists. A # counts only at the start of a line, not behind a statement.
        if (r.AtEnd() || (r.Word(&keyword) && keyword[0] == '#'))
            continue;
        // Anything left over after a complete statement is an error as well, such as a fifth
        // number after DIALOG.
        if (!user::ParseStatement(r, keyword, &t, &sized) || !r.AtEnd()) {
            if (error)
                *error = "line " + std::to_string(number) + ": cannot read \"" + std::string(line) +
                         "\"";
            return std::nullopt;
        }
    }
    // The DIALOG line may stand anywhere, so its absence is known only after the last line.
    if (!sized) {
        if (error)
            *error = "no DIALOG line with the position and size";
        return std::nullopt;
    }
    return t;
}

std::optional<DialogTemplate> LoadModuleDialogTemplate(std::string_view module, int id) {
    const std::string path = user::TemplatePath(module, id);
    // An empty path is not opened and ends in the same warning as a file that cannot be opened.
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "re");
    if (!file) {
        qCWarning(lcDialogs) << "no dialog template" << id << "of" << QString::fromUtf8(module);
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    std::string error;
    auto parsed = ParseDialogTemplate(content, &error);
    if (!parsed)
        qCWarning(lcDialogs) << path.c_str() << error.c_str();
    return parsed;
}

// Accepts an integer resource or a string such as "#12", which gives id 12. Null and other names
// give nullopt.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return std::nullopt;
    int id = 0;
    // Must come before name is read as text: here the pointer value is itself the id and points to
    // no string.
    if (IS_INTRESOURCE(name)) {
        id = int(uintptr_t(name));
    } else if (name[0] == '#') {
        id = std::atoi(name + 1);
    } else {
        qCDebug(lcDialogs) << "stub: dialog templates by name" << name;
        return std::nullopt;
    }
    return LoadModuleDialogTemplate(kernel::ResourceModule(instance), id);
}

} // namespace win16
