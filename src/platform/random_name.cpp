/*
 * Builds random name parts from 62 letters and digits.
 */
#include "platform/random_name.h"

#include <random>

namespace platform {

std::string randomName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    // sizeof counts the final NUL and the upper bound is inclusive, hence minus 2, which gives
    // indices 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name(8, '0');
    for (char& c : name) c = kLetters[pick(source)];
    return name;
}

}  // namespace platform
