#include "setup/embedded_program.h"

// Defined by the assembler file that the build generates with .incbin of the program.
extern "C" const char velora_embedded_program[];
extern "C" const unsigned long long velora_embedded_program_size;

namespace setup {

std::string_view embeddedProgram() {
    return {velora_embedded_program, static_cast<std::size_t>(velora_embedded_program_size)};
}

}  // namespace setup
