// korjob autostart: writes or removes the desktop's autostart entry for the korvan launcher.
#include "autostart.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korjob {
namespace {

// Turns the desktop's autostart entry on or off, or reports its state, and returns an exit status.
// Autostart works out the folder and file once and hands them to On or Off. On creates the
// folders, writes the whole entry to a temporary file and renames it into place; Off deletes the
// file. The entry's existence is the only state, so nothing else has to be kept in step with it.
// System call failures go through Fail, which prints the reason.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::string AutostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path is accepted; a relative or empty value falls back to the folder under
    // HOME.
    if (config && config[0] == '/')
        return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/autostart";
}

// The launcher beside this program, so that a build tree's korjob starts that tree's Korvan.
std::string Launcher() {
    char self[PATH_MAX];
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "korvan";
    const std::string path(self, size_t(n));
    // The part up to and including the last slash is kept, so /opt/k/korjob gives /opt/k/korvan.
    return path.substr(0, path.rfind('/') + 1) + "korvan";
}

// A program path as one argument of an Exec key: quoted, with the characters that are special
// inside quotes escaped, and '%' doubled because the key expands field codes.
std::string ExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        // A $ becomes \\$ in the file. The entry's own string escapes reduce the two backslashes
        // to one, and that one then escapes the $ inside the quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

bool MakeFolders(const std::string& path) {
    // Creates each leading part in turn: for /a/b first /a, then /a/b. Starting at 1 skips the
    // root slash, and a part that already exists is no error.
    for (size_t at = 1; at <= path.size(); ++at)
        if ((at == path.size() || path[at] == '/') &&
            mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

int Fail(const std::string& what, const std::string& path) {
    // Reads errno, so it has to be called before anything else can change it.
    std::fprintf(stderr, "korjob: cannot %s %s: %s\n", what.c_str(), path.c_str(),
                 std::strerror(errno));
    return kFailed;
}

int On(const std::string& folder, const std::string& file) {
    if (!MakeFolders(folder))
        return Fail("make", folder);
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces an old entry in one step. A desktop reading the folder finds either the old entry
    // or the complete new one.
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Korvan\n"
               "Name[ja]=Korvan\n"
               "Comment=Scrolls reminder messages and starts programs at set times\n"
               "Comment[ja]=決めた時刻にメッセージを流し、プログラムを起動します\n"
               "Exec="
            << ExecArgument(Launcher())
            << "\n"
               "Icon=korvan\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
        // Closing flushes the buffered text, so the check that follows also sees errors that
        // appear only on the final write, such as a full disk.
        out.close();
        if (!out) {
            unlink(temporary.c_str());
            return Fail("write", file);
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0)
        return Fail("write", file);
    std::printf("on: %s\n", file.c_str());
    return kOk;
}

int Off(const std::string& file) {
    // An entry that is already absent counts as success, so "off" can be repeated.
    if (unlink(file.c_str()) != 0 && errno != ENOENT)
        return Fail("remove", file);
    std::printf("off\n");
    return kOk;
}

} // namespace

int Autostart(const std::vector<std::string>& args) {
    const std::string folder = AutostartFolder();
    const std::string file = folder + "/korvan.desktop";
    // No argument, or more than one, becomes an empty word that matches none of the cases and ends
    // in the usage message.
    const std::string what = args.size() == 1 ? args[0] : "";
    if (what == "on")
        return On(folder, file);
    if (what == "off")
        return Off(file);
    if (what == "status") {
        // Only the file's existence is tested; its contents are not read.
        struct stat st {};
        if (stat(file.c_str(), &st) == 0)
            std::printf("on: %s\n", file.c_str());
        else
            std::printf("off\n");
        return kOk;
    }
    std::fprintf(stderr, "korjob: autostart takes on, off or status\nsee korjob --help\n");
    return kUsage;
}

} // namespace korjob
