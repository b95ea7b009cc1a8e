// Started by the program-start tests: records its arguments, folder, session and signal state
// in a file.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

// argv[1] names the file; each further argument goes on its own line, then the current
// directory, the session id, and the blocked and ignored signal sets (/proc's hex masks). Written
// under a temporary name first, so a reader never sees half of it.
int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    const std::string target = argv[1];
    const std::string temp = target + ".part";
    {
        std::ofstream out(temp);
        for (int i = 2; i < argc; ++i)
            out << argv[i] << '\n';
        char cwd[4096];
        out << (getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n';
        out << getsid(0) << '\n';
        std::ifstream status("/proc/self/status");
        std::string blocked = "?", ignored = "?";
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigBlk:", 0) == 0)
                blocked = line.substr(line.find_last_of(" \t") + 1);
            if (line.rfind("SigIgn:", 0) == 0)
                ignored = line.substr(line.find_last_of(" \t") + 1);
        }
        out << blocked << '\n' << ignored << '\n';
    }
    return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : 1;
}
