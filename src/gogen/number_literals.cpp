#include "gogen/number_literals.h"

namespace compiler {

std::string_view goNumberLiteral(std::string_view literal) noexcept {
    // A zero followed by a digit is never significant; the last digit before the end
    // or the "." of a float stays, so 0 and 0.5 keep their zero.
    std::size_t zeros = 0;
    while (zeros + 1 < literal.size() && literal[zeros] == '0' && literal[zeros + 1] >= '0' &&
           literal[zeros + 1] <= '9') {
        ++zeros;
    }
    return literal.substr(zeros);
}

}  // namespace compiler
