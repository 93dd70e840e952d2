# Writes a C++ source holding the exact bytes of every stdlib/<name>/lib.go, so the
# program carries the library packages it writes into generated Go modules.
# Run in script mode: cmake -DSTDLIB_DIR=<dir> -DOUTPUT=<file.cpp> -P embed_stdlib.cmake
if(NOT STDLIB_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "embed_stdlib.cmake needs STDLIB_DIR and OUTPUT")
endif()

file(GLOB package_files LIST_DIRECTORIES false "${STDLIB_DIR}/*/lib.go")
list(SORT package_files)

# CMake's regular expressions have no {n} repetition.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen_bytes)

set(arrays "")
set(entries "")
foreach(package_file IN LISTS package_files)
  get_filename_component(package_dir "${package_file}" DIRECTORY)
  get_filename_component(name "${package_dir}" NAME)
  file(READ "${package_file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "${package_file} is empty")
  endif()
  # Two hex digits per byte become one 0xNN initialiser, 16 per line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " bytes "${bytes}")
  string(MAKE_C_IDENTIFIER "${name}" identifier)
  string(APPEND arrays "constexpr unsigned char k_${identifier}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${name}\", k_${identifier}, sizeof k_${identifier}},\n")
endforeach()

file(WRITE "${OUTPUT}" "// Generated from stdlib/*/lib.go by cmake/embed_stdlib.cmake. Do not edit.
#include \"gogen/stdlib_texts_data.h\"

namespace compiler {
namespace {
${arrays}
constexpr EmbeddedStdlibText kTexts[] = {
${entries}};
}  // namespace

std::span<const EmbeddedStdlibText> embeddedStdlibTexts() noexcept { return kTexts; }

}  // namespace compiler
")
