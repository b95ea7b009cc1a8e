// Cost of one effect tick and the drawing operations it asks for, per scroll type.
#include "board/effects.h"

#include <chrono>
#include <cstdio>

// Times board::StepEffect for each scroll type on one fixed geometry and prints a row per type.
// Every type starts from a newly initialised state, so no position carries over from the one
// before. The operations a tick returns are only counted, and passes are counted through the
// callback.
int main() {
    // Indexed by the scroll type number, so the order matters and there must be at least
    // kScrollTypeCount names.
    const char* names[] = {"right-to-left", "left-to-right", "top-to-bottom",
                           "bottom-to-top", "blind-down",    "blind-up",
                           "blink-r-to-l",  "blink-l-to-r",  "zoom"};
    constexpr int kTicks = 2'000'000;
    std::printf("%-14s %10s %12s %12s\n", "effect", "ns/tick", "ops/tick", "ticks/pass");
    for (int16_t type = 0; type < board::kScrollTypeCount; ++type) {
        // A 400 x 50 board showing a 600 x 32 picture with the coarse step.
        const board::TickInput in{type, 400, 50, 600, 32, 4};
        board::EffectState state;
        board::InitializeEffect(state, in);
        long passes = 0;
        long ops = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i) {
            const board::TickResult r = board::StepEffect(state, in, [&] {
                ++passes;
                return false;
            });
            ops += static_cast<long>(r.ops.size());
        }
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin)
                .count();
        // A type whose callback never ran prints 0.0 ticks per pass instead of dividing by zero.
        std::printf("%-14s %10.1f %12.2f %12.1f\n", names[type], ns / kTicks,
                    double(ops) / kTicks, passes ? double(kTicks) / passes : 0.0);
    }
    return 0;
}
