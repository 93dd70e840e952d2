// The commands served directly by the driver. Each prints its result on standard
// output and throws support::Error on failure.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// A piece of a large JSON document for standard output, written as soon as it is
// ready; Ctrl+C stops a long document between pieces.
void writeOut(std::string_view piece);

void printHelp();
void printVersion();
void info(const std::string& projectRoot);
void clean(const std::string& projectRoot);
void tokens(const std::string& projectRoot);
void ast(const std::string& projectRoot);
void doctor();

// The PATH report of doctor for the executable at `executable`; never fails.
void diagnoseWindowsPath(const std::string& executable);

}  // namespace cli
