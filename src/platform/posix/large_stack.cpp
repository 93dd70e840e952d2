#include "platform/large_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

void* runJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    try {
        job->result = (*job->work)(job->granted);
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

// The main thread's own stack: its limit, less room for what already runs on it.
std::size_t mainThreadStack() {
    rlimit limit{};
    std::size_t size = std::size_t{8} << 20;
    if (::getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) size = limit.rlim_cur;
    return size / 2;
}

}  // namespace

int runWithLargeStack(std::size_t stackBytes, const std::function<int(std::size_t granted)>& work) {
    // The reservation is not charged against memory until it is touched; the lowest
    // page stays inaccessible so an overflow faults instead of writing elsewhere.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* stack = MAP_FAILED;
    std::size_t size = stackBytes;
    for (; size >= kSmallestStack; size /= 2) {
        stack = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                       -1, 0);
        if (stack != MAP_FAILED) break;
    }
    if (stack == MAP_FAILED) return work(mainThreadStack());
    ::mprotect(stack, page, PROT_NONE);

    Job job;
    job.work = &work;
    job.granted = size;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, size);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, runJob, &job);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        ::munmap(stack, size);
        return work(mainThreadStack());
    }
    pthread_join(thread, nullptr);
    ::munmap(stack, size);
    if (job.failure) std::rethrow_exception(job.failure);
    return job.result;
}

}  // namespace platform
