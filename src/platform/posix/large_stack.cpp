#include "platform/large_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {
namespace {

struct Job {
    const std::function<int()>* work = nullptr;
    int result = 1;
    std::exception_ptr failure;
};

void* runJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    try {
        job->result = (*job->work)();
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

}  // namespace

int runWithLargeStack(const std::function<int()>& work, std::size_t stackBytes) {
    // The reservation is not charged against memory until it is touched; the lowest
    // page stays inaccessible so an overflow faults instead of writing elsewhere.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* stack = ::mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return work();  // a smaller machine still runs ordinary programs
    ::mprotect(stack, page, PROT_NONE);

    Job job;
    job.work = &work;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stackBytes);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, runJob, &job);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        ::munmap(stack, stackBytes);
        return work();
    }
    pthread_join(thread, nullptr);
    ::munmap(stack, stackBytes);
    if (job.failure) std::rethrow_exception(job.failure);
    return job.result;
}

}  // namespace platform
