#include "platform/large_stack.h"

#include <windows.h>

#include <exception>

namespace platform {
namespace {

// Below this a thread of its own is not worth it: the main thread's stack serves.
constexpr std::size_t kSmallestStack = std::size_t{16} << 20;

struct Job {
    const std::function<int(std::size_t)>* work = nullptr;
    std::size_t granted = 0;
    int result = 1;
    std::exception_ptr failure;
};

DWORD WINAPI runJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    try {
        job->result = (*job->work)(job->granted);
    } catch (...) {
        job->failure = std::current_exception();
    }
    return 0;
}

}  // namespace

int runWithLargeStack(std::size_t stackBytes, const std::function<int(std::size_t granted)>& work) {
    // The size is only reserved: the system commits pages as the stack grows into its
    // guard page, and the reservation's end turns an overflow into a fault. Where the
    // address space for the whole size is refused, a half is tried, and so on.
    Job job;
    job.work = &work;
    HANDLE thread = nullptr;
    for (std::size_t size = stackBytes; thread == nullptr && size >= kSmallestStack; size /= 2) {
        job.granted = size;
        thread = ::CreateThread(nullptr, size, runJob, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    }
    // A smaller machine still runs ordinary programs, on the main thread's 1 MiB.
    if (thread == nullptr) return work(std::size_t{1} << 19);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    if (job.failure) std::rethrow_exception(job.failure);
    return job.result;
}

}  // namespace platform
