// Exports of libkorva2.so's job store: job file, settings profile, predicates and utilities.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// ---- Job file: 1 = done, -1 = no record there, -2 = failed (GETFILEERRORSTRING says why) ----
#define KORFILE_FIRST 0   // cursor := 0
#define KORFILE_NEXT 1    // cursor := cursor + 1
#define KORFILE_END 2     // cursor := record count (nothing to deliver)
#define KORFILE_CURRENT 3 // the record at the cursor

WINAPI_EXPORT int16_t READHEADER(const char* fileName, void* header);
WINAPI_EXPORT int16_t KORFILEREAD(const char* fileName, void* record, int16_t mode);
WINAPI_EXPORT int16_t KORFILESAVE(const char* fileName, void* record);
WINAPI_EXPORT int16_t KORFILEREMOVE(const char* fileName);
WINAPI_EXPORT int16_t GETRECORDCOUNT(const char* fileName);
WINAPI_EXPORT void GETFILEERRORSTRING(char* buffer); // buffer of 256 bytes

// ---- Settings profile .\korva2.ini ----------------------------------------------------------
WINAPI_EXPORT int16_t GETPROFILEICONIC(void);
WINAPI_EXPORT int16_t SETPROFILEICONIC(int16_t value);
WINAPI_EXPORT int16_t GETPROFILEDEFNONE(void);
WINAPI_EXPORT int16_t SETPROFILEDEFNONE(int16_t value);
WINAPI_EXPORT int16_t GETPROFILE3D(void);
WINAPI_EXPORT int16_t SETPROFILE3D(int16_t value);
WINAPI_EXPORT int16_t GETPROFILERANCHA(void);
WINAPI_EXPORT int16_t SETPROFILERANCHA(int16_t value);
WINAPI_EXPORT int16_t GETPROFILESCROLLTYPE(int16_t type, int16_t* fineness, int16_t* speed);
WINAPI_EXPORT int16_t SETPROFILESCROLLTYPE(int16_t type, int16_t fineness, int16_t speed);

// ---- Predicates on a record block, and small utilities ------------------------------------
WINAPI_EXPORT int16_t ISTIMER(HGLOBAL record);
WINAPI_EXPORT int16_t ISEXECUTEMSG(HGLOBAL record);
WINAPI_EXPORT int16_t ISEXECUTEPROC(HGLOBAL record);
WINAPI_EXPORT char STRINGSPLIT(char** cursor, char* token, const char* delimiters);
WINAPI_EXPORT int16_t SETDUMPMODE(int16_t flag);

WIN16_END_DECLS

#ifdef __cplusplus
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

struct JOBRECORD;

namespace korva2 {

// The library's decimal conversion: the value of the leading run of digits, at most 32767.
WINAPI_EXPORT int16_t ParseDecimal(const char* text);
// A whole text of 1 to maxDigits decimal digits and nothing else (no sign, blank or unit).
WINAPI_EXPORT std::optional<int> ParseDigits(std::string_view text, int maxDigits);

// The shared read cursor of the job file functions (the editor picks a record by index).
WINAPI_EXPORT int16_t ReadCursor();
WINAPI_EXPORT void SetReadCursor(int16_t index);

// Rewrites fileName without record index, atomically and under the file's lock.
// 1 = done, -1 = no such record, -2 = failed (GETFILEERRORSTRING says why).
WINAPI_EXPORT int16_t RemoveRecord(const char* fileName, int16_t index);

// Sets WindowWidth and WindowHeight of record index in fileName and leaves the rest of that
// record as the file holds it, all under the file's lock. The read cursor is left alone.
// 1 = done, -1 = no such record (index -1 or past the end), -2 = failed (GETFILEERRORSTRING).
WINAPI_EXPORT int16_t SaveWindowSize(const char* fileName, int16_t index, int16_t width,
                                     int16_t height);
// The same for TimerFlag and AutoStart (a job that was to start once is switched off).
WINAPI_EXPORT int16_t SaveStartFlags(const char* fileName, int16_t index, int16_t timerFlag,
                                     int16_t autoStart);

// Section "FEEDBACK" of the profile: the mailbox after "TO:" and the signature of the about
// box's mail templates, zero-terminated into buffer; the length is returned.
WINAPI_EXPORT int16_t GetFeedbackTo(char* buffer, int16_t size);
WINAPI_EXPORT int16_t GetFeedbackSignature(char* buffer, int16_t size);

// Section "LATE" of the profile: how many minutes after its time a missed message job
// ("MESSAGE", default 1440) or program job ("PROGRAM", default 0) may still start late.
inline constexpr int16_t kLateMinutesMax = 32767;
WINAPI_EXPORT int16_t GetLateMessageMinutes();
WINAPI_EXPORT int16_t GetLateProgramMinutes();
WINAPI_EXPORT int16_t SetLateMessageMinutes(int16_t minutes);
WINAPI_EXPORT int16_t SetLateProgramMinutes(int16_t minutes);

// Korvan's own switches, 1 = on, each read from the profile at every call: "NOTIFY" / "ON"
// (desktop notifications, default 0), "NOTIFY" / "ONLY" (a notification instead of the board,
// default 0) and "TRAY" / "ON" (the tray icon, default 0). Setters: nonzero = written.
WINAPI_EXPORT int16_t GetNotifyOn();
WINAPI_EXPORT int16_t SetNotifyOn(int16_t value);
WINAPI_EXPORT int16_t GetNotifyOnly();
WINAPI_EXPORT int16_t SetNotifyOnly(int16_t value);
WINAPI_EXPORT int16_t GetTrayOn();
WINAPI_EXPORT int16_t SetTrayOn(int16_t value);

// "SNOOZE" / "MINUTES": the snooze length of a job without its own, kSnoozeMinutesMin to
// kSnoozeMinutesMax; a value outside reads as the default 10.
inline constexpr int16_t kSnoozeMinutesMin = 1;
inline constexpr int16_t kSnoozeMinutesMax = 1440;
WINAPI_EXPORT int16_t GetSnoozeMinutes();
WINAPI_EXPORT int16_t SetSnoozeMinutes(int16_t minutes);

// "HOLIDAYS" / "FILE": the holiday calendar's file name (default "holidays.csv"), zero-terminated
// into buffer; the length is returned. The setter writes the name as given.
inline constexpr int kHolidaysFileBytes = 256; // with the terminating zero
WINAPI_EXPORT int16_t GetHolidaysFile(char* buffer, int16_t size);
WINAPI_EXPORT int16_t SetHolidaysFile(const char* name);

// Reads every record of fileName under one lock and one open, each as KORFILEREAD would
// deliver it (RecordNo set, sizes corrected unless dumping); creates a missing file. The read
// cursor is left alone. 1 = done; -2 = failed (GETFILEERRORSTRING says why), and records
// holds the ones before the first that the file does not hold whole.
WINAPI_EXPORT int16_t ReadJobFile(const char* fileName, std::vector<JOBRECORD>& records);
// The same walk with each record handed to each as it is read, none kept: for a reader that
// goes through a large file once. each sees the records before a failure.
WINAPI_EXPORT int16_t ReadJobFile(const char* fileName,
                                  const std::function<void(const JOBRECORD&)>& each);

} // namespace korva2
#endif
