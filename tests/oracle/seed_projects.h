// The programs the type oracle mutates: the project's own valid programs (the
// examples of the guide, the fixture projects and the templates of `velora new`).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace oracle {

struct Project {
    std::string name;    // where it came from, for the report
    std::string target;  // the target GenerateEntry is given: basic, backend or frontend
    std::string entry;   // the entry file, relative to the project root
    std::map<std::string, std::string> files;  // relative path -> content
    // The .vel files the entry's program is made of and a mutation may change: the
    // entry and the module sources under src/.
    std::vector<std::string> mutable_files;
};

// Every candidate program below `sourceDir`, sorted by name, so that a seed number
// picks the same one on every run of the same tree. Templates are written into
// `scratch` first.
std::vector<Project> loadSeedProjects(const std::string& sourceDir, const std::string& scratch);

// Writes the project's files below `root` (created).
void writeProject(const Project& project, const std::string& root);

}  // namespace oracle
