// Whether a data folder and its job file and profile are the user's alone, before any of their
// automatic jobs is run.
#pragma once

#include <optional>
#include <string>

namespace common {

struct Distrust {
    enum class Why { OtherOwner, OthersWrite, NotAFile };
    std::string path; // folder + "/" + the file's name, or the folder itself
    Why why;
};

// The first of folder, its job file and its profile that belongs to another user, that others
// may write, or (the files) that is no regular file; nothing when all are sound or missing.
// Symbolic links are followed: what counts is what is read.
std::optional<Distrust> FirstDistrusted(const std::string& folder);

} // namespace common
