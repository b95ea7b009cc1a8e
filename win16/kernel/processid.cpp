// This process's id, asked of the kernel once and again only in a child after a fork.
#include "kernel_private.h"

#include <atomic>
#include <pthread.h>
#include <unistd.h>

namespace win16::kernel {
namespace {

std::atomic<pid_t> g_pid{0};

void ForgetAfterFork() {
    g_pid.store(0, std::memory_order_relaxed);
}

} // namespace

pid_t ProcessId() {
    pid_t pid = g_pid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool registered = pthread_atfork(nullptr, nullptr, ForgetAfterFork) == 0;
        (void)registered;
        pid = getpid();
        g_pid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

} // namespace win16::kernel
