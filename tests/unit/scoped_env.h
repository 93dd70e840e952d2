// Test helpers that change process-wide state for one scope and put it back.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

// Sets (or, with nullopt, unsets) an environment variable until the scope ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Changes the current folder until the scope ends.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer) != nullptr) old_ = buffer;
        ok_ = ::chdir(dir.c_str()) == 0;
    }
    ~ScopedChdir() {
        if (!old_.empty() && ::chdir(old_.c_str()) != 0) {
            // Nothing sensible is left to do in a destructor.
        }
    }
    ScopedChdir(const ScopedChdir&) = delete;
    ScopedChdir& operator=(const ScopedChdir&) = delete;
    bool ok() const noexcept { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};

}  // namespace testing_support
