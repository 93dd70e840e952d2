// The four maintenance commands up to the network: where velora runs from, its
// arguments, update.json and the hand-over to the setup program's copy.
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "support/files.h"
#include "update_installation.h"

namespace {

class UpdateCommands : public ::testing::Test {
protected:
    std::string inst() const { return box.inst(); }
    std::string tmp() const { return box.tmp(); }
    std::string run(const std::vector<std::string>& args) { return box.run(args); }
    std::string run(const std::vector<std::string>& args, const cli::MaintenanceHost& from) {
        return box.run(args, from);
    }

    testing_support::Installation box;
};

// This is the exact text expected whenever the running program is not inside a marked
// installation's bin folder.
const std::string kNotManaged =
    "use o compilador instalado pelo Setup: este velora não foi instalado pelo VeloraSetup (não há .velora-install "
    "na pasta acima de bin); atualize, repare ou remova esta cópia pelo meio com que foi instalada, por exemplo "
    "compilando de novo e rodando cmake --install";

// The list includes malformed argument lists. Those still get kNotManaged, which shows that the
// location check comes before argument checks.
const std::vector<std::vector<std::string>> kEveryCommand = {
    {"update"}, {"update", "--check"}, {"update", "x", "y"}, {"repair"}, {"rollback", "x"}, {"uninstall"}};

TEST_F(UpdateCommands, OnlyAProgramInTheBinFolderOfAMarkedInstallationActs) {
    // The setup program is present, so only the location or the marker can cause the refusal.
    support::writeFile(support::joinPath(inst(), "VeloraSetup"), "setup");
    // Beside the marked installation, but not in its bin folder.
    for (const std::string& executable :
         {inst() + "/Bin/velora", inst() + "/bins/velora", inst() + "/velora", std::string("/velora"), std::string()}) {
        for (const std::vector<std::string>& args : kEveryCommand) {
            // A differently cased bin, a plural bin, the installation root itself, the filesystem
            // root and an empty path are all refused.
            EXPECT_EQ(run(args, box.host(executable)), kNotManaged) << executable << " " << args[0];
        }
    }
    // In a bin folder whose parent has no marker, or one that is not the setup program's:
    // a `cmake --install` into ~/.local, or an installation whose marker was damaged.
    struct Marker {
        const char* name;
        std::optional<std::string> text;  // nothing: no file
    };
    // Only the exact text with a single trailing line feed is accepted. A missing line feed, a
    // different case or an extra blank line is refused.
    for (const Marker& m : {Marker{"absent", std::nullopt}, Marker{"no line feed", "Velora managed installation"},
                            Marker{"another text", "velora managed installation\n"},
                            Marker{"one line more", "Velora managed installation\n\n"}}) {
        // The marker is removed first so that each case starts with no marker at all.
        support::removeFile(box.marker());
        if (m.text) support::writeFile(box.marker(), *m.text);
        for (const std::vector<std::string>& args : kEveryCommand) {
            EXPECT_EQ(run(args), kNotManaged) << m.name << " " << args[0];
        }
    }
    // A folder in the marker's place.
    support::removeFile(box.marker());
    // A directory at the marker's path is refused as well.
    support::makeDir(box.marker());
    EXPECT_EQ(run({"repair"}), kNotManaged);
    EXPECT_TRUE(box.started.empty());
}

TEST_F(UpdateCommands, ExtraWords) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : {
             // repair, rollback and uninstall accept no extra word, not even an empty one. update
             // accepts only one "--check", matched case-sensitively, and answers with its own
             // usage text.
             Case{{"repair", "x"}, "argumentos inválidos"},
             Case{{"rollback", "--check"}, "argumentos inválidos"},
             Case{{"uninstall", ""}, "argumentos inválidos"},
             Case{{"update", "x"}, "uso: velora update [--check]"},
             Case{{"update", "--CHECK"}, "uso: velora update [--check]"},
             Case{{"update", "--check", "x"}, "uso: velora update [--check]"},
             Case{{"update", "--check", "--check"}, "uso: velora update [--check]"},
         }) {
        EXPECT_EQ(run(c.args), c.error) << c.args[0] << " " << c.args[1];
    }
    EXPECT_TRUE(box.started.empty());
}

TEST_F(UpdateCommands, TheChannelComesFromUpdateJson) {
    const std::string config = support::joinPath(inst(), "update.json");
    // 43 'A's and one '=' make 44 Base64 characters, which decode to 32 bytes.
    const std::string key = "\"public_key\": \"" + std::string(43, 'A') + "=\"";
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string error;
    };
    for (const Case& c : {
             Case{"absent", std::nullopt,
                  "canal oficial ainda não configurado: update.json ausente; consulte a documentação"},
             Case{"not JSON", "manifest = x", "JSON inválido: erro de sintaxe no byte 1"},
             Case{"key not Base64", "{\"public_key\": \"AAAA*\"}", "illegal base64 data at input byte 4"},
             Case{"no manifest", "{" + key + "}", "HTTPS obrigatório"},
             Case{"http manifest", "{\"Manifest\": \"http://127.0.0.1:9/m\", " + key + "}", "HTTPS obrigatório"},
         }) {
        support::removeFile(config);
        if (c.text) support::writeFile(config, *c.text);
        EXPECT_EQ(run({"update"}), c.error) << c.name;
    }
    // A folder in its place cannot be read either.
    support::removeFile(config);
    // A directory where update.json belongs gets the same message as a missing file.
    support::makeDir(config);
    EXPECT_EQ(run({"update", "--check"}),
              "canal oficial ainda não configurado: update.json ausente; consulte a documentação");
    EXPECT_TRUE(box.started.empty());
}

TEST_F(UpdateCommands, MaintenanceHandsOverToAPrivateCopyOfTheSetupProgram) {
    // The 24-byte length keeps the embedded NUL and the bytes after it.
    const std::string setup = std::string("\x7f" "ELF setup program\0bytes", 24);
    // The source is 0755, but the copies are checked below for 0700, so its mode does not carry
    // over.
    support::writeFile(support::joinPath(inst(), "VeloraSetup"), setup, 0755);
    for (const char* action : {"repair", "rollback", "uninstall"}) {
        box.started.clear();
        EXPECT_EQ(run({action}), "<no error>");
        ASSERT_EQ(box.started.size(), 1u);
        const testing_support::Started& s = box.started[0];
        // The first argument is the action as a flag, for example "--repair". The parent id is the
        // host's 4242.
        EXPECT_EQ(s.args, (std::vector<std::string>{std::string("--") + action, "--dir", inst(), "--parent", "4242"}));
        EXPECT_EQ(support::parentDir(s.program), tmp());
        EXPECT_TRUE(std::regex_match(support::baseName(s.program), std::regex("Velora-maintenance-[A-Za-z0-9]{6}\\.exe")))
            << s.program;
        EXPECT_EQ(support::readFile(s.program), setup);
        EXPECT_EQ(testing_support::Installation::mode(s.program), 0700u);
    }
    // Each action gets its own copy; none is removed.
    EXPECT_EQ(support::listDir(tmp()).size(), 3u);
}

TEST_F(UpdateCommands, MaintenanceWithoutTheSetupProgram) {
    // The constructor writes only the marker, so the setup program is missing. Opening it fails
    // before anything is written to the temporary folder.
    EXPECT_EQ(run({"uninstall"}),
              "instalador de manutenção ausente: open " + inst() + "/VeloraSetup: no such file or directory");
    EXPECT_TRUE(box.started.empty());
    EXPECT_TRUE(support::listDir(tmp()).empty());
}

}  // namespace
