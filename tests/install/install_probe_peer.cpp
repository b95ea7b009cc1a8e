// Stands for a program of an installed tree: says which libwin16.so it runs on, where the shared
// resources are, and whether a dialog template and the help file are found there.
#include "win16/dialogs.h"
#include "win16/kernel.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>

int main() {
    char library[PATH_MAX] = {}, share[PATH_MAX] = {};
    GetModuleFileName(GetModuleHandle("win16"), library, sizeof library);
    GetWindowsDirectory(share, sizeof share);
    std::printf("library %s\nshare %s\n", library, share);
    std::printf("dialog %s\n",
                win16::LoadModuleDialogTemplate("korva2", 105) ? "found" : "missing");
    struct stat st {};
    const std::string help = std::string(share) + "/KORVA2.HLP";
    std::printf("help %s\n",
                stat(help.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? "found" : "missing");
    return 0;
}
