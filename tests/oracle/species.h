// Disagreements of one kind share a cause more often than not: the type oracle
// prints the first few of each kind in full and only names the rest. The kind is the
// verdict and the error message with the program's own names taken out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oracle {

// The first message line of `messages` (velora's or go's) without its position and
// with every name that `sources` use, and every number, replaced by "_", so that the
// same mistake in different places gives the same text.
std::string messageShape(std::string_view messages, const std::vector<std::string_view>& sources);

}  // namespace oracle
