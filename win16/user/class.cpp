// Window classes: the program's own, the built-in ones, and those that an earlier instance of
// the same program registered on the desktop (classes belong to the program, not the process).
#include "../kernel/modules.h"
#include "user_private.h"

#include "win16/codepage.h"
#include "win16/desktop.h"
#include "win16/kernel.h"

#include <QCursor>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win16::user {
namespace {

// Keeps window classes in a map keyed by upper-cased name and shares registered ones between
// instances through files. RegisterClass fills the map and calls PublishClass; FindClass tries the
// map, then the built-in descriptors, then AdoptClass, which rebuilds a class from its file. A
// window procedure's address differs between processes, so it travels as an object file's path
// plus an offset, which ObjectOf and BaseOf translate. The cursor functions further down use
// handles that are positions in a fixed table.
std::string Upper(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

std::map<std::string, std::shared_ptr<WindowClass>>& Classes() {
    static std::map<std::string, std::shared_ptr<WindowClass>> classes;
    return classes;
}

std::vector<BuiltInClass>& BuiltIns() {
    // Built on first use, so descriptors can be added even while other files' static objects are
    // still being initialised.
    static std::vector<BuiltInClass> table;
    return table;
}

// ---- cursors: a small table of the system's shapes ----
struct CursorShape {
    WORD id;
    Qt::CursorShape shape;
};
// A handle is a position in this table plus one, so reordering the rows changes what existing
// handles mean.
constexpr CursorShape kCursors[] = {
    {32512, Qt::ArrowCursor},   {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},   {32516, Qt::UpArrowCursor},   {32640, Qt::SizeAllCursor},
    {32641, Qt::ArrowCursor},   {32642, Qt::SizeFDiagCursor}, {32643, Qt::SizeBDiagCursor},
    {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
};
// Handle 1 is the first row, the arrow.
HCURSOR g_cursor = 1;

// ---- the desktop copy of a class, so a later instance finds it ----
std::string Hex(const std::string& bytes) {
    std::string out;
    char b[3];
    // The unsigned type matters: a negative char would be widened and print as more than two
    // digits, which b has no room for.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string out;
    // Takes two digits at a time; an odd last digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

std::string ProgramPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

std::string ClassFile(const std::string& name) {
    static const std::string dir = DesktopPath("classes");
    const std::string program = ProgramPath();
    // For the program /opt/a/edit and the class "Main" the file is "65646974-", the hash, then
    // "-4d41494e". The hash of the full path separates programs that share a file name, and hex
    // keeps a '/' in a class name out of the path.
    return dir + "/" + Hex(program.substr(program.rfind('/') + 1)) + "-" +
           std::to_string(std::hash<std::string>()(program)) + "-" + Hex(Upper(name));
}

// Device, inode, size and modification time together tell whether a path still leads to the same
// file contents; a failed stat gives an empty string.
std::string Identity(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The file and load address of the object that holds code.
bool ObjectOf(const void* code, std::string* path, uintptr_t* base) {
    Dl_info info{};
    if (!dladdr(code, &info) || !info.dli_fbase)
        return false;
    *base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    // dladdr's own file name is not used: the walk below finds the object by its base, so that the
    // name has the same form as the one BaseOf compares.
    struct Search {
        uintptr_t base;
        std::string name;
        bool found;
    } search{*base, {}, false};
    dl_iterate_phdr(
        [](dl_phdr_info* phdr, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            for (int i = 0; i < phdr->dlpi_phnum; ++i) {
                const auto& seg = phdr->dlpi_phdr[i];
                // Computes where file offset 0 would be mapped. dlpi_addr alone will not do: for a
                // program linked at a fixed address it is 0, while a segment with p_vaddr 0x400000
                // and p_offset 0 gives the true base, 0x400000.
                if (seg.p_type == PT_LOAD &&
                    phdr->dlpi_addr + seg.p_vaddr - seg.p_offset == s->base) {
                    // The main program is reported with an empty name, which is replaced by
                    // ProgramPath after the walk.
                    s->name = phdr->dlpi_name ? phdr->dlpi_name : "";
                    s->found = true;
                    // A nonzero result ends the walk.
                    return 1;
                }
            }
            return 0;
        },
        &search);
    if (!search.found)
        return false;
    *path = search.name.empty() ? ProgramPath() : search.name;
    return true;
}

// The reverse of ObjectOf: from a path to the load address in this process. It fails when the
// object is not loaded here.
bool BaseOf(const std::string& path, uintptr_t* base) {
    struct Search {
        const std::string* path;
        std::string program;
        uintptr_t base;
        bool found;
    } search{&path, ProgramPath(), 0, false};
    dl_iterate_phdr(
        [](dl_phdr_info* phdr, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // The main program's empty name is filled in the same way as in ObjectOf, or its path
            // would not match.
            const std::string name =
                phdr->dlpi_name && *phdr->dlpi_name ? phdr->dlpi_name : s->program;
            if (name != *s->path)
                return 0;
            for (int i = 0; i < phdr->dlpi_phnum; ++i) {
                const auto& seg = phdr->dlpi_phdr[i];
                if (seg.p_type == PT_LOAD) {
                    // Must stay the same formula as in ObjectOf, because offsets published against
                    // that base are added to this one.
                    s->base = phdr->dlpi_addr + seg.p_vaddr - seg.p_offset;
                    s->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    *base = search.base;
    return search.found;
}

// A file written whole under a temporary name, then renamed into place: a reader sees the
// whole file or none.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wbe");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed in every case, and its result counts because
    // buffered bytes may fail to be written only then.
    if (std::fclose(f) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

// A class's icon as raw 32-bit pixels: any image format would load every image plugin
// into each program that registers or adopts a class.
void SaveIconPixels(const QImage& icon, const std::string& path) {
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    // The layout is width and height as 32-bit numbers, then the rows at four bytes a pixel. A 32
    // by 32 icon takes 8 + 4096 = 4104 bytes.
    const int32_t size[2] = {argb.width(), argb.height()};
    std::string bytes(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < argb.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4);
    WriteWhole(path, bytes);
}

QImage LoadIconPixels(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int32_t size[2] = {0, 0};
    // The size is checked before an image of that size is allocated. A short or missing file gives
    // a null image, and the class is then adopted without an icon.
    if (!in.read(reinterpret_cast<char*>(size), sizeof size) || size[0] <= 0 || size[1] <= 0 ||
        size[0] > 256 || size[1] > 256)
        return QImage();
    QImage icon(size[0], size[1], QImage::Format_ARGB32);
    for (int y = 0; y < size[1]; ++y)
        if (!in.read(reinterpret_cast<char*>(icon.scanLine(y)), size[0] * 4))
            return QImage();
    return icon;
}

} // namespace

// The icon goes first: a later instance adopts the class once its file is there, and would
// otherwise find a class without its icon.
void PublishClass(const WindowClass& cls) {
    std::string object;
    uintptr_t base = 0;
    // Without an object to name, the procedure cannot be described to another process, so the
    // class stays private to this one.
    if (!ObjectOf(reinterpret_cast<const void*>(cls.proc), &object, &base))
        return;
    const std::string file = ClassFile(cls.name);
    // The icon travels as pixels, from which AdoptClass makes a handle of its own.
    if (cls.icon) {
        const QImage icon = IconOf(cls.icon);
        if (!icon.isNull())
            SaveIconPixels(icon, file + ".icon");
    }
    auto number = [](uintmax_t value) {
        char text[24];
        // A 64-bit value needs at most 16 digits, a newline and a NUL, which fits the 24 bytes.
        std::snprintf(text, sizeof text, "%jx\n", value);
        return std::string(text);
    };
    // Nine lines that AdoptClass reads by position: style, class and window extra bytes, cursor,
    // background, menu name, object path, identity, and procedure offset. A change here needs the
    // same change there. Hex keeps a line break inside a name from shifting the lines.
    WriteWhole(file, number(cls.style) + number(uintmax_t(cls.cbClsExtra)) +
                         number(uintmax_t(cls.cbWndExtra)) + number(cls.cursor) +
                         number(cls.background) + Hex(cls.menuName) + "\n" + Hex(object) + "\n" +
                         Hex(Identity(object)) + "\n" +
                         number(reinterpret_cast<uintptr_t>(cls.proc) - base));
}

std::shared_ptr<WindowClass> AdoptClass(const std::string& name) {
    const std::string file = ClassFile(name);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // An empty menu name still occupies its line, so a complete file has nine.
    if (lines.size() < 9)
        return nullptr;
    const std::string object = Unhex(lines[6]);
    uintptr_t base = 0;
    // A program file replaced since the registration would put the procedure elsewhere.
    if (Unhex(lines[7]) != Identity(object) || !BaseOf(object, &base))
        return nullptr;
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->style = UINT(std::strtoul(lines[0].c_str(), nullptr, 16));
    cls->cbClsExtra = int(std::strtol(lines[1].c_str(), nullptr, 16));
    cls->cbWndExtra = int(std::strtol(lines[2].c_str(), nullptr, 16));
    cls->cursor = HCURSOR(std::strtoul(lines[3].c_str(), nullptr, 16));
    cls->background = HBRUSH(std::strtoul(lines[4].c_str(), nullptr, 16));
    cls->menuName = Unhex(lines[5]);
    // A procedure published as offset 1234 (hex) runs at 0x7e0000001234 here if the object is
    // loaded at 0x7e0000000000, wherever it was in the earlier instance.
    cls->proc = reinterpret_cast<WNDPROC>(base + std::strtoull(lines[8].c_str(), nullptr, 16));
    cls->modulePath = object;
    cls->instance = win16::kernel::ProgramInstance();
    // The class extra bytes start at zero; what the earlier instance stored in its own is not
    // carried over.
    cls->extra.assign(size_t(std::max(0, cls->cbClsExtra)), 0);
    if (const QImage icon = LoadIconPixels(file + ".icon"); !icon.isNull())
        cls->icon = IconFromImage(icon);
    // From now on FindClass answers from the map without reading the file again.
    Classes()[Upper(name)] = cls;
    qCDebug(lcUser) << "class" << name.c_str() << "taken from an earlier instance";
    return cls;
}

void AddBuiltInClass(const BuiltInClass& descriptor) {
    BuiltIns().push_back(descriptor);
}

std::shared_ptr<WindowClass> FindClass(const std::string& name) {
    const std::string key = Upper(name);
    // The map comes first, so a class the program registered under a built-in name hides the
    // built-in one.
    if (auto it = Classes().find(key); it != Classes().end())
        return it->second;
    for (const BuiltInClass& b : BuiltIns()) {
        if (Upper(b.name) != key)
            continue;
        auto cls = std::make_shared<WindowClass>();
        cls->name = b.name;
        cls->style = b.style;
        cls->proc = b.proc;
        cls->cbWndExtra = b.cbWndExtra;
        cls->cursor = LoadCursor(0, b.cursor);
        cls->background = b.background;
        // This mark lets RegisterClass replace the entry; without it the name would count as
        // already taken.
        cls->builtIn = true;
        Classes()[key] = cls;
        return cls;
    }
    if (auto cls = AdoptClass(name))
        return cls;
    // An instance that skips registration may start while the earlier one is still
    // registering; on the original desktop that one ran until it had done so.
    const bool later = win16::kernel::PreviousInstance();
    // Blocks the caller for about 3 seconds at most, 300 rounds of 10 ms, and just when an earlier
    // instance was found at start-up. A first instance gets its nullptr at once.
    for (int wait = 0; later && wait < 300; ++wait) {
        usleep(10000);
        if (auto cls = AdoptClass(name))
            return cls;
    }
    return nullptr;
}

} // namespace win16::user

using namespace win16::user;

// ---- RegisterClass: a class of this program ----
ATOM RegisterClass(const WNDCLASS* wc) {
    // The pointer may really be a small number, so IS_INTRESOURCE has to be tested before the
    // name's first character is read.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
        !*wc->lpszClassName)
        return 0;
    const std::string key = Upper(wc->lpszClassName);
    if (auto it = Classes().find(key); it != Classes().end() && !it->second->builtIn)
        return 0; // already registered by this program
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    // Negative sizes become 0; cast to size_t below, one would ask for an enormous block.
    cls->cbClsExtra = std::max<int>(0, wc->cbClsExtra);
    cls->cbWndExtra = std::max<int>(0, wc->cbWndExtra);
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName))
        cls->menuName = wc->lpszMenuName;
    cls->extra.assign(size_t(cls->cbClsExtra), 0);
    char module[512] = {};
    if (wc->hInstance && GetModuleFileName(wc->hInstance, module, sizeof module) > 0)
        cls->modulePath = win16::Cp932ToUtf8(module); // the file system's name
    Classes()[key] = cls;
    PublishClass(*cls);
    static ATOM next = 0xC000;
    // Numbers run from 0xC000 and stay at 0xFFFF once they reach it, so they do not wrap round to
    // 0, which means failure. The number is not stored with the class.
    return next == 0xFFFF ? next : next++;
}

// ---- UnregisterClass ----
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className))
        return FALSE;
    // This drops the map's share of the class; whoever still holds the shared_ptr keeps it alive.
    // A built-in class is made anew at the next FindClass.
    return Classes().erase(Upper(className)) ? TRUE : FALSE;
}

// ---- GetClassInfo ----
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
    if (!className || IS_INTRESOURCE(className) || !wc)
        return FALSE;
    // Since this goes through FindClass, a query can itself create or adopt the class, and can
    // wait for an earlier instance.
    auto cls = FindClass(className);
    if (!cls)
        return FALSE;
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = int16_t(cls->cbClsExtra);
    wc->cbWndExtra = int16_t(cls->cbWndExtra);
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    // Both name pointers lead into the class object's own strings, so they last as long as that
    // object and no longer.
    wc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    wc->lpszClassName = cls->name.c_str();
    return TRUE;
}

// ---- LoadCursor: the system's cursors; a program's own cursor resources are not built ----
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == 0 && IS_INTRESOURCE(name)) {
        const WORD id = WORD(reinterpret_cast<uintptr_t>(name));
        for (size_t i = 0; i < std::size(kCursors); ++i)
            if (kCursors[i].id == id)
                return HCURSOR(i + 1);
    }
    qCDebug(lcUser) << "stub: LoadCursor of a program resource";
    return 0;
}

// ---- SetCursor ----
HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = g_cursor;
    g_cursor = cursor;
    return previous;
}

namespace win16::user {
Qt::CursorShape CursorShapeOf(HCURSOR cursor) {
    // Undoes the plus one of LoadCursor. Handle 0 and numbers beyond the table fall back to the
    // arrow.
    return cursor >= 1 && cursor <= std::size(kCursors) ? kCursors[cursor - 1].shape
                                                        : Qt::ArrowCursor;
}
} // namespace win16::user
