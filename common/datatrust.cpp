// The ownership check of the data folder, as daemons check the files they run jobs from.
#include "common/datatrust.h"

#include "store/filenames.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

std::optional<Distrust::Why> Judge(const std::string& path, bool folder) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt; // a missing file is made by us
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return Distrust::Why::NotAFile;
    if (st.st_uid != geteuid())
        return Distrust::Why::OtherOwner;
    if (st.st_mode & S_IWOTH)
        return Distrust::Why::OthersWrite;
    return std::nullopt;
}

} // namespace

std::optional<Distrust> FirstDistrusted(const std::string& folder) {
    // The profile's name is written for program start, with a leading ".\".
    const std::string profile = std::string(kProfileFileName).substr(2);
    const std::string paths[] = {folder, folder + "/" + kJobFileName, folder + "/" + profile};
    for (const std::string& path : paths)
        if (const auto why = Judge(path, &path == &paths[0]))
            return Distrust{path, *why};
    return std::nullopt;
}

} // namespace common
