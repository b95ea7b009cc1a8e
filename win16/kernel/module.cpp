// Modules of this process: the program itself and shared objects opened by DLL name.
#include "kernel_private.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace win16::kernel {
namespace {

struct Module {
    HINSTANCE handle = 0;
    std::string path;
    std::string name; // lower-case module name, e.g. "kormain", "ctl3d"
    void* library = nullptr;
    int references = 0;
    bool pinned = false; // the program and objects it was linked with are never unloaded
};

std::mutex g_mutex;
std::vector<Module> g_modules;
HINSTANCE g_program = 0;
HINSTANCE g_lastHandle = 0;

Module* Find(HINSTANCE handle) {
    for (Module& m : g_modules)
        if (m.handle == handle)
            return &m;
    return nullptr;
}

// Module handles are 16-bit and at least 32, so no handle reads as a load error.
HINSTANCE NewHandle() {
    for (unsigned tries = 0; tries < 0x10000; ++tries) {
        g_lastHandle = g_lastHandle < 0x40 || g_lastHandle == 0xFFFF ? 0x40 : g_lastHandle + 1;
        if (!Find(g_lastHandle))
            return g_lastHandle;
    }
    return 0;
}

// The base name of a name given through the API, without directory or extension.
std::string BaseName(LPCSTR apiName) {
    std::string name = SystemPath(apiName);
    name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return Lower(name);
}

// The folder of libwin16.so: DLLs of the program live beside it.
std::string LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibrary), &info) == 0 || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    return path.substr(0, path.rfind('/') == std::string::npos ? 1 : path.rfind('/'));
}

HINSTANCE Add(const std::string& path, void* library, bool pinned) {
    const HINSTANCE handle = NewHandle();
    if (handle)
        g_modules.push_back({handle, path, ModuleName(path), library, 1, pinned});
    return handle;
}

// A shared object the process was linked with, registered when first asked for by name.
HINSTANCE FindLinkedObject(const std::string& name) {
    struct Search {
        std::string wanted;
        std::string found;
    } search{"lib" + name + ".so", {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const std::string base = Lower(path.substr(path.rfind('/') + 1));
            const bool match = base.rfind(s->wanted, 0) == 0 &&
                               (base.size() == s->wanted.size() || base[s->wanted.size()] == '.');
            if (match)
                s->found = path;
            return match ? 1 : 0;
        },
        &search);
    if (search.found.empty())
        return 0;
    void* library = dlopen(search.found.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library ? Add(search.found, library, true) : 0;
}

// The folder of shared resources, found from where libwin16.so lies, so that a moved or
// installed tree works: <prefix>/lib/korvan beside <prefix>/share/korvan once installed,
// build/lib beside build/share/korvan in the build tree.
std::string ShareFolder() {
    const std::string lib = LibraryFolder();
    for (const char* relative : {"/../../share/korvan", "/../share/korvan"}) {
        struct stat st {};
        const std::string candidate = lib + relative;
        if (stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            char* real = realpath(candidate.c_str(), nullptr);
            const std::string path = real ? real : candidate;
            std::free(real);
            return path;
        }
    }
    return lib + "/../../share/korvan";
}

} // namespace

std::string ModuleName(const std::string& path) {
    std::string base =
        Lower(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
    if (const std::size_t so = base.find(".so");
        base.rfind("lib", 0) == 0 && so != std::string::npos)
        return base.substr(3, so - 3);
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base;
}

HINSTANCE RegisterProgramModule(const std::string& executablePath) {
    const std::lock_guard lock(g_mutex);
    if (Module* program = Find(g_program)) {
        program->path = executablePath;
        program->name = ModuleName(executablePath);
        return g_program;
    }
    g_program = Add(executablePath, dlopen(nullptr, RTLD_NOW), true);
    return g_program;
}

// A module handle naming the file of another process's module, so that GetModuleFileName
// answers for the class of a window that process owns; it loads nothing.
HINSTANCE ModuleForPath(const std::string& path) {
    const std::lock_guard lock(g_mutex);
    for (const Module& m : g_modules)
        if (m.path == path)
            return m.handle;
    return Add(path, nullptr, true);
}

HINSTANCE ProgramInstance() {
    const std::lock_guard lock(g_mutex);
    return g_program;
}

std::string ModulePath(HINSTANCE module) {
    const std::lock_guard lock(g_mutex);
    const Module* m = Find(module ? module : g_program);
    return m ? m->path : std::string();
}

std::string ResourceModule(HINSTANCE module) {
    const std::string path = ModulePath(module);
    return path.empty() ? std::string() : ModuleName(path);
}

// Read as a program reads it, so that every layer finds the same folder.
std::string ResourceFolder() {
    char share[4096];
    const UINT n = GetWindowsDirectory(share, sizeof share);
    if (n == 0 || n >= sizeof share)
        return {};
    return SystemPath(share);
}

} // namespace win16::kernel

using namespace win16::kernel;

// LoadLibrary: "NAME.DLL" opens lib<name>.so from the program's library folder.
HINSTANCE LoadLibrary(LPCSTR libFileName) {
    if (!libFileName || !*libFileName)
        return 2;
    const std::string name = BaseName(libFileName);
    if (name.empty())
        return 2;
    const std::string path = LibraryFolder() + "/lib" + name + ".so";
    // dlopen and dlclose run the library's own start and end code, which may call us:
    // neither runs under the table's lock.
    const auto reuse = [&path]() -> HINSTANCE {
        for (Module& m : g_modules)
            if (m.path == path) {
                ++m.references;
                return m.handle;
            }
        return 0;
    };
    {
        const std::lock_guard lock(g_mutex);
        if (const HINSTANCE handle = reuse())
            return handle;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 2 : 5;
    if (!S_ISREG(st.st_mode))
        return 11;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "korvan: LoadLibrary %s: %s\n", libFileName, dlerror());
        return 11;
    }
    HINSTANCE handle = 0;
    {
        const std::lock_guard lock(g_mutex);
        handle = reuse(); // another thread may have loaded it meanwhile
        if (!handle && (handle = Add(path, library, false)) != 0)
            return handle;
    }
    dlclose(library); // a duplicate, or no handle left (0: out of memory)
    return handle;
}

// FreeLibrary: drops one reference; the last one unloads the library.
void FreeLibrary(HINSTANCE module) {
    void* library = nullptr;
    {
        const std::lock_guard lock(g_mutex);
        Module* m = Find(module);
        if (!m || m->pinned || --m->references > 0)
            return;
        library = m->library;
        g_modules.erase(g_modules.begin() + (m - g_modules.data()));
    }
    dlclose(library);
}

// GetProcAddress: an exported function by name.
FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName) {
    if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
        std::fprintf(stderr, "korvan: stub: GetProcAddress by ordinal\n");
        return nullptr;
    }
    const std::lock_guard lock(g_mutex);
    const Module* m = Find(module ? module : g_program);
    if (!m || !m->library)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(m->library, procName));
}

// GetModuleFileName: the module's file as a CP932 path; 0 for an unknown module.
int16_t GetModuleFileName(HINSTANCE module, LPSTR fileName, int16_t size) {
    if (!fileName || size <= 0)
        return 0;
    const std::string path = win16::Utf8ToCp932(ModulePath(module));
    const std::size_t n = win16::Cp932CutLength(path, static_cast<std::size_t>(size - 1));
    std::memcpy(fileName, path.data(), n);
    fileName[n] = '\0';
    return static_cast<int16_t>(n);
}

// GetModuleHandle: a module of this process by name ("KORMAIN", "CTL3D.DLL"); NULL = program.
HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (!moduleName)
        return ProgramInstance();
    const std::string name = BaseName(moduleName);
    const std::lock_guard lock(g_mutex);
    for (const Module& m : g_modules)
        if (m.name == name)
            return m.handle;
    return name.empty() ? 0 : FindLinkedObject(name);
}

// GetWindowsDirectory: the folder of shared resources, $KORVAN_SHARE or the one found from
// where the library lies.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    const char* share = std::getenv("KORVAN_SHARE");
    const std::string path = win16::Utf8ToCp932(share && *share ? share : ShareFolder());
    if (!buffer || size <= path.size())
        return static_cast<UINT>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<UINT>(path.size());
}
