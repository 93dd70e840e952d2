// fmt's replacement of files that changed after it read them: an edit saved while fmt
// runs must survive.
#include "cli/format_project.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "error_of.h"
#include "fixture_tree.h"
#include "support/files.h"

namespace {

using testing_support::errorOf;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : support::listDir(folder)) names.push_back(entry.name);
    return names;
}

unsigned permissions(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0xFFFF;
    return info.st_mode & 07777;
}

const char* const kUnformatted = "fn a() {\nreturn 1\n}\n";
const char* const kFormatted = "fn a() {\n    return 1\n}\n";

TEST(FormatProject, AFileChangedAfterItsReadIsLeftAloneAndNamed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> edit;  // of src/b.vel, between read and write
        std::string after;                                    // its content afterwards
        unsigned mode;                                        // its permission bits afterwards
    };
    const Case cases[] = {
        // Same size as before, written in place: only the content can tell.
        {"edited in place, same size", [](const std::string& p) { support::writeFile(p, "fn b() {\nreturn 2\n}\n"); },
         "fn b() {\nreturn 2\n}\n", 0644},
        {"edited in place, longer", [](const std::string& p) { support::writeFile(p, "fn b() {\nreturn 22\n}\n"); },
         "fn b() {\nreturn 22\n}\n", 0644},
        // As editors save: a new file renamed over the old one, with the same content.
        {"saved as a new file",
         [](const std::string& p) {
             support::writeFile(p + ".new", "fn b() {\nreturn 1\n}\n");
             ASSERT_EQ(::rename((p + ".new").c_str(), p.c_str()), 0);
         },
         "fn b() {\nreturn 1\n}\n", 0644},
        {"permissions changed", [](const std::string& p) { ASSERT_EQ(::chmod(p.c_str(), 0600), 0); },
         "fn b() {\nreturn 1\n}\n", 0600},
        {"removed", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, "", 0xFFFF},
    };
    for (const Case& c : cases) {
        support::TempDir project("velora-fmt-");
        const std::string root = project.path();
        testing_support::writeTree(root, {{"main.vel", kUnformatted},
                                          {"src/b.vel", "fn b() {\nreturn 1\n}\n"},
                                          {"src/c.vel", kUnformatted}});
        const std::string edited = root + "/src/b.vel";
        std::ostringstream out;
        std::vector<std::string> offered;
        const std::string error = errorOf([&] {
            cli::formatProject(root, false, out, [&](const std::string& path) {
                offered.push_back(path);
                if (path == edited) c.edit(path);
            });
        });
        EXPECT_EQ(error, "arquivo alterado durante a formatação: " + edited) << c.name;
        EXPECT_EQ(offered, (std::vector<std::string>{root + "/main.vel", edited})) << c.name;
        // The file before it stays written, the edit is kept, the file after it is not touched.
        EXPECT_EQ(out.str(), "Formatado: " + root + "/main.vel\n") << c.name;
        EXPECT_EQ(support::readFile(root + "/main.vel"), kFormatted) << c.name;
        if (c.mode != 0xFFFF) {
            EXPECT_EQ(support::readFile(edited), c.after) << c.name;
        }
        EXPECT_EQ(permissions(edited), c.mode) << c.name;
        EXPECT_EQ(support::readFile(root + "/src/c.vel"), kUnformatted) << c.name;
        // No temporary file is left beside the sources.
        EXPECT_EQ(namesIn(root), (std::vector<std::string>{"main.vel", "src"})) << c.name;
        const std::vector<std::string> sources = c.mode == 0xFFFF ? std::vector<std::string>{"c.vel"}
                                                                  : std::vector<std::string>{"b.vel", "c.vel"};
        EXPECT_EQ(namesIn(root + "/src"), sources) << c.name;
    }
}

}  // namespace
