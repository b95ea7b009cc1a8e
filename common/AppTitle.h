// The programs' title and their abnormal end, shared by the scheduler, the job book and the board.
#pragma once

namespace common {

// Caption of the programs' own message boxes.
inline constexpr const char kAppTitle[] = "Korvan";

// Ends the process at once, saving nothing and telling no board.
[[noreturn]] void AbnormalEnd();

// The system-modal report of a broken state, then the abnormal end.
[[noreturn]] void ReportAndAbort(const char* text);
// The same report without the end (the caller goes on).
void ReportArrayError(const char* text);

} // namespace common
