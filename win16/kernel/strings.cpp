// String resources: one text table per module under <share>/strings/<module>.txt.
#include "kernel_private.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

using Table = std::map<unsigned, std::string>; // id -> CP932 text

// Answers string lookups from UTF-8 text tables, one per module, and hands out CP932. LoadString
// gets the file from TablePath, and TableFor loads it through ReadTable on first use and keeps it
// for the life of the process. Later edits to a file are therefore not seen, and a file missing at
// first use stays an empty table.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // A backslash before another character yields that character, so two backslashes give one.
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// Lines "ID<TAB>text" in UTF-8; '#' starts a comment line; a malformed line is skipped.
Table ReadTable(const std::string& path) {
    Table table;
    const auto file = win16::kernel::ReadTextFile(path);
    if (!file)
        return table;
    for (const std::string& line : file->lines) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos || tab == 0)
            continue;
        char* stop = nullptr;
        const unsigned long id = std::strtoul(line.c_str(), &stop, 10);
        // The number must run right up to the tab: "12x" before it is rejected.
        if (stop != line.c_str() + tab || id > 0xFFFF)
            continue;
        // The first line with an id wins. Unescaping comes before the conversion because a CP932
        // trail byte can equal a backslash, which cannot happen inside a UTF-8 character.
        table.emplace(static_cast<unsigned>(id),
                      win16::Utf8ToCp932(Unescape(line.substr(tab + 1))));
    }
    return table;
}

std::string TablePath(HINSTANCE instance) {
    const std::string module = win16::kernel::ResourceModule(instance);
    const std::string folder = module.empty() ? std::string() : win16::kernel::ResourceFolder();
    return folder.empty() ? std::string() : folder + "/strings/" + module + ".txt";
}

// Tables are read once per process and file.
const Table& TableFor(const std::string& path) {
    static std::mutex mutex;
    static std::unordered_map<std::string, Table> tables;
    const std::lock_guard lock(mutex);
    auto it = tables.find(path);
    if (it == tables.end())
        it = tables.emplace(path, ReadTable(path)).first;
    // The reference stays good after the lock is released: unordered_map does not move its
    // elements when it grows, and nothing here erases or alters a table.
    return it->second;
}

} // namespace

// LoadString: a string resource of the module as CP932, cut on a character boundary.
int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    const std::string path = TablePath(instance);
    if (path.empty())
        return 0;
    const Table& table = TableFor(path);
    const auto it = table.find(id);
    if (it == table.end())
        return 0;
    const std::size_t n = win16::Cp932CutLength(it->second, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}
