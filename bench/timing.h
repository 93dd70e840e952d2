// Timing helpers of the benchmarks.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <type_traits>

namespace bench {

// The peak resident memory of this process so far, in megabytes.
inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The best time of `rounds` runs of `work`; a result it returns is dropped outside
// the timed part.
template <typename Work>
double bestSeconds(int rounds, Work work) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed.count() < best) best = elapsed.count();
        } else {
            auto result = work();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed.count() < best) best = elapsed.count();
            static_cast<void>(result);
        }
    }
    return best;
}

// The time of one run of `work`.
inline double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
