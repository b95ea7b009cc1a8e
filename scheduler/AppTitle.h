// The scheduler's title and its abnormal end, shared by its classes.
#pragma once

namespace scheduler {

// Caption of the scheduler's own message boxes.
inline constexpr const char kAppTitle[] = "Korvan";

// Ends the process at once, saving nothing and telling no board.
[[noreturn]] void AbnormalEnd();

} // namespace scheduler
