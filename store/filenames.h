// The names of the files that the store, the editor and the programs share, relative to the
// data directory, which is every program's current directory.
#pragma once

// The job file.
inline constexpr char kJobFileName[] = "KOR2JOB.DAT";
// The default job file: the one record a new job starts from.
inline constexpr char kDefaultJobFileName[] = "KOR2DEF.DAT";
// The settings profile: the library's sections and the launcher's list.
inline constexpr char kProfileFileName[] = ".\\korva2.ini";
