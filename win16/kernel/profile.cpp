// Private profiles: INI files read on every call, written atomically under a lock.
#include "kernel_private.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using win16::IsLeadByte;

// Reads and edits INI files held as plain lines, with nothing cached between calls. A query goes
// from PathOf through Load to a Document, whose FindSection and FindKey classify lines afresh, so
// comments and unknown lines survive an edit untouched. A write follows the same path, but takes a
// WriteLock before loading, changes the line vector and hands the serialized text to
// SaveAtomically. Readers take no lock: the rename at the end of a save gives them either the old
// file or the new one.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Position of c outside two-byte characters ('[', ']' and '\\' can be trail bytes).
std::size_t FindByte(std::string_view s, char c) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == c)
            return i;
        // A lead byte and its trail are stepped over together: in 0x83 0x5C the second byte is
        // half of a character, not a backslash. A lead byte that ends the text has no trail to
        // skip.
        if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size())
            ++i;
    }
    return std::string_view::npos;
}

// Names match regardless of ASCII case; trail bytes compare exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    bool trail = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (!trail && x >= 'a' && x <= 'z')
            x -= 'a' - 'A';
        if (!trail && y >= 'a' && y <= 'z')
            y -= 'a' - 'A';
        if (x != y)
            return false;
        // A byte that was itself a trail cannot open a new character, even if its value lies in
        // the lead range. Looking at a alone is enough, because b has just compared equal.
        trail = !trail && IsLeadByte(static_cast<unsigned char>(a[i]));
    }
    return true;
}

enum class Kind { Other, Section, Key };

struct Entry {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

// The returned name and value are views into line, so the line must outlive the Entry and stay
// unchanged while it is used.
Entry Classify(std::string_view line) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';')
        return {};
    if (text.front() == '[') {
        std::string_view inner = text.substr(1);
        // Without a closing bracket FindByte gives npos and substr takes the rest, so "[ Fonts"
        // and "[ Fonts ] x" both name the section "Fonts".
        return {Kind::Section, Trim(inner.substr(0, FindByte(inner, ']'))), {}};
    }
    // The first '=' splits the line: "a=b=c" is key "a" with value "b=c". A line with nothing
    // before the '=' is kind Other.
    const std::size_t eq = FindByte(text, '=');
    if (eq == std::string_view::npos || Trim(text.substr(0, eq)).empty())
        return {};
    return {Kind::Key, Trim(text.substr(0, eq)), Trim(text.substr(eq + 1))};
}

// A profile file as lines without their line ends.
struct Document {
    std::vector<std::string> lines;
    // One line end serves the whole file on writing; Load picks it from what ReadTextFile saw on
    // the first line.
    std::string eol = "\n";
    bool exists = false;
    bool refused = false; // there but not readable as a file: never to be replaced

    // [first, end) of the first section named name; first is its header line.
    std::optional<std::pair<std::size_t, std::size_t>> FindSection(std::string_view name) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Entry e = Classify(lines[i]);
            if (e.kind != Kind::Section || !SameName(e.name, name))
                continue;
            // The section runs up to the next header of whatever name, or to the end of the file.
            // A later section of the same name is not looked at.
            std::size_t end = i + 1;
            while (end < lines.size() && Classify(lines[end]).kind != Kind::Section)
                ++end;
            return std::pair{i, end};
        }
        return std::nullopt;
    }

    std::optional<std::size_t> FindKey(std::size_t first, std::size_t end,
                                       std::string_view key) const {
        // Starts below the header line; of duplicate keys the first one counts.
        for (std::size_t i = first + 1; i < end; ++i) {
            const Entry e = Classify(lines[i]);
            if (e.kind == Kind::Key && SameName(e.name, key))
                return i;
        }
        return std::nullopt;
    }

    std::string Serialize() const {
        std::string out;
        for (const std::string& line : lines)
            out += line + eol;
        return out;
    }
};

Document Load(const std::string& path) {
    Document doc;
    auto file = win16::kernel::ReadTextFile(path);
    if (!file) {
        // ENOENT means an empty document that a write may create. Another error sets refused,
        // which makes a write give up, while a reader just finds no lines. errno has to be read
        // before another call can change it.
        doc.refused = errno != ENOENT;
        return doc;
    }
    doc.exists = true;
    doc.lines = std::move(file->lines);
    if (file->crlf)
        doc.eol = "\r\n";
    return doc;
}

std::string PathOf(LPCSTR fileName) {
    std::string path = win16::SystemPath(fileName);
    // Write through a symbolic link to the file it names instead of replacing the link.
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. With the real path in hand, the
    // lock and the temporary file also land beside the target, so writers coming through different
    // links share one lock.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    return path;
}

// A hidden file in the profile's folder: ".<name><suffix>".
std::string Beside(const std::string& path, const std::string& suffix) {
    // "/a/b.ini" with ".lock" becomes "/a/.b.ini.lock". Staying in the same folder matters for the
    // temporary file, since rename cannot cross file systems.
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, start) + "." + path.substr(start) + suffix;
}

// Holds an exclusive lock on a file beside the profile while one write reads and replaces it.
class WriteLock {
  public:
    // The lock sits on a file of its own because a save replaces the profile: a lock on the
    // profile would stay with the old file while the next writer opened the new one.
    explicit WriteLock(const std::string& lockPath)
        : fd_(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~WriteLock() {
        // Closing the descriptor gives up the lock, so the object must live until the save is
        // done.
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor a second time.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Writes content to a new file in the same folder and renames it over path.
bool SaveAtomically(const std::string& path, const std::string& content) {
    struct stat st {};
    const bool existed = stat(path.c_str(), &st) == 0;
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already in use, such as one left by an interrupted save, and the next
    // number is tried. An error other than EEXIST would not go away with a new name, so it ends
    // the attempt.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = Beside(path, ".tmp" + std::to_string(getpid()) + "_" + std::to_string(attempt));
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // The new file starts with the umask's default mode; this carries over the permissions of the
    // file it replaces.
    if (existed)
        fchmod(fd, st.st_mode & 07777);
    bool ok = true;
    // write may take just part of the data, so the loop continues from done. A signal before
    // anything was written is retried, and a result of zero counts as failure instead of looping
    // forever.
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The data must reach the disk before the rename, or a crash could leave the profile's name on
    // an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that it runs even after an earlier failure.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool HasLineBreak(LPCSTR text) {
    // A null text counts as having no line break, which lets a write pass its optional key and
    // value unchecked.
    return text && std::strpbrk(text, "\r\n");
}

int16_t CopyOut(std::string_view text, LPSTR buffer, int16_t size) {
    // Needs size of at least 1; with 0 the cast of -1 would give a huge limit. The callers turn
    // such sizes away first.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// A list of names, each NUL-terminated, closed by one more NUL; cut as the original does.
int16_t CopyList(const std::vector<std::string_view>& names, LPSTR buffer, int16_t size) {
    std::string list;
    for (std::string_view name : names) {
        list.append(name);
        list.push_back('\0');
    }
    const auto room = static_cast<std::size_t>(size);
    // For "a" and "bc" the list is 5 bytes, NULs included, and needs 6 with the closing one. A
    // size of 6 returns 5.
    if (list.size() + 1 <= room) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<int16_t>(list.size());
    }
    if (room < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // With the same 5-byte list and a size of 5, three bytes are copied, two NULs close the list
    // and 3 is returned.
    std::memcpy(buffer, list.data(), room - 2);
    buffer[room - 2] = '\0';
    buffer[room - 1] = '\0';
    return static_cast<int16_t>(room - 2);
}

std::optional<std::string> ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName) {
    const Document doc = Load(PathOf(fileName));
    const auto range = doc.FindSection(section);
    if (!range)
        return std::nullopt;
    const auto line = doc.FindKey(range->first, range->second, key);
    if (!line)
        return std::nullopt;
    // Copied into a string because the document ends with this function. An empty value, as in
    // "key=", is still a value and differs from nullopt.
    return std::string(Classify(doc.lines[*line]).value);
}

} // namespace

// GetPrivateProfileString: a key's value, the default, or a list of keys or sections.
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                int16_t size, LPCSTR fileName) {
    if (!buffer || size <= 0)
        return 0;
    if (!fileName)
        return CopyOut(defaultValue ? defaultValue : "", buffer, size);
    if (!section || !key) {
        const Document doc = Load(PathOf(fileName));
        std::vector<std::string_view> names;
        // An unknown section leaves the range 0 to 0, so the result is an empty list, not the
        // default.
        const auto range = section ? doc.FindSection(section) : std::nullopt;
        const std::size_t first = section ? (range ? range->first + 1 : 0) : 0;
        const std::size_t end = section ? (range ? range->second : 0) : doc.lines.size();
        const Kind wanted = section ? Kind::Key : Kind::Section;
        for (std::size_t i = first; i < end; ++i) {
            const Entry e = Classify(doc.lines[i]);
            if (e.kind != wanted)
                continue;
            bool seen = false;
            // Duplicates are listed once, in the spelling met first. The views point into doc,
            // which lives until CopyList is done.
            for (std::string_view n : names)
                seen = seen || SameName(n, e.name);
            if (!seen)
                names.push_back(e.name);
        }
        return CopyList(names, buffer, size);
    }
    const auto value = ReadValue(section, key, fileName);
    // The default stands in for a missing key, not for an empty value.
    return CopyOut(value ? *value : (defaultValue ? defaultValue : ""), buffer, size);
}

// GetPrivateProfileInt: the leading decimal number of a key's value.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR fileName) {
    if (!section || !key || !fileName)
        return static_cast<UINT>(defaultValue);
    const auto value = ReadValue(section, key, fileName);
    if (!value)
        return static_cast<UINT>(defaultValue);
    std::string_view digits = *value;
    // "-5" gives 0 - 5 modulo 2^32 before the cut to UINT, "12abc" gives 12, and "abc" gives 0,
    // not the default.
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    uint32_t number = 0; // wraps like the original's 16-bit arithmetic once cut to UINT
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<UINT>(negative ? 0u - number : number);
}

// WritePrivateProfileString: sets a key, deletes a key (NULL value) or a section (NULL key).
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section || !fileName || !*fileName)
        return FALSE;
    // A line break or a misplaced delimiter would change the file's structure on reading back.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        FindByte(section, ']') != std::string_view::npos)
        return FALSE;
    // Such a key would read back as a different name or as no key.
    if (key && (Trim(key).empty() || FindByte(key, '=') != std::string_view::npos))
        return FALSE;

    const std::string path = PathOf(fileName);
    // Taken before Load: two writers that read the same old text would otherwise each save it, and
    // the later would drop the earlier one's change.
    const WriteLock lock(Beside(path, ".lock"));
    if (!lock.Held())
        return FALSE;

    Document doc = Load(path);
    if (doc.refused)
        return FALSE;
    // Compared with the result below. Both texts come from Serialize, so differences in line ends
    // alone do not count as a change.
    const std::string before = doc.Serialize();
    if (!key) {
        // Removes each section of that name, searching again after an erase because the line
        // numbers have moved.
        while (const auto range = doc.FindSection(section))
            doc.lines.erase(doc.lines.begin() + range->first, doc.lines.begin() + range->second);
    } else if (!value) {
        if (auto range = doc.FindSection(section)) {
            while (const auto line = doc.FindKey(range->first, range->second, key)) {
                doc.lines.erase(doc.lines.begin() + *line);
                // One line fewer in the section; without this the range would reach into the next
                // one.
                --range->second;
            }
        }
    } else if (const auto range = doc.FindSection(section)) {
        if (const auto line = doc.FindKey(range->first, range->second, key)) {
            // Keeps the key's spelling in the file but drops the blanks: "  Size = 3" set to 5
            // becomes "Size=5".
            doc.lines[*line] = std::string(Classify(doc.lines[*line]).name) + "=" + value;
        } else {
            // After the section's last non-blank line, so a blank separator stays below.
            std::size_t at = range->first + 1;
            // With the header at 4, keys at 5 and 6, and a blank at 7, at ends as 7: the new key
            // goes there and the blank moves to 8.
            for (std::size_t i = range->first + 1; i < range->second; ++i)
                if (!Trim(doc.lines[i]).empty())
                    at = i + 1;
            doc.lines.insert(doc.lines.begin() + at, std::string(key) + "=" + value);
        }
    } else {
        if (!doc.lines.empty() && !Trim(doc.lines.back()).empty())
            doc.lines.emplace_back();
        doc.lines.push_back("[" + std::string(section) + "]");
        doc.lines.push_back(std::string(key) + "=" + value);
    }
    const std::string after = doc.Serialize();
    // An unchanged file is not rewritten, and deleting from a file that does not exist succeeds
    // without creating it.
    if (after == before && (doc.exists || !value))
        return TRUE;
    return SaveAtomically(path, after) ? TRUE : FALSE;
}
