// A real update channel on this machine: an HTTPS server on 127.0.0.1 (Python's
// http.server, tests/fixtures/update/channel_server.py) whose certificate comes from a
// certificate authority made for the test run with openssl. Clients trust that
// authority through SSL_CERT_FILE = authorityFile().
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

// The process environment is passed unchanged to posix_spawnp in start(), so the server inherits
// the test's variables.
extern char** environ;

namespace testing_support {

// One instance owns a temporary folder holding the authority, the server key and certificate, the
// served files, the port file and the request log. The constructor builds the certificates and
// then starts the server. The destructor stops it. Copies are deleted so that only one object
// signals and reaps the child process.
class LocalChannel {
public:
    // The certificate and key have to exist before start(), because start() passes their paths to
    // the server on its command line.
    LocalChannel() {
        support::makeDirs(served());
        // Both keys use this P-256 parameter.
        const std::string p256 = "ec_paramgen_curve:prime256v1";
        // Makes a self-signed authority valid for one day. -nodes leaves the key unencrypted, so
        // openssl asks for no passphrase.
        openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", p256, "-nodes", "-keyout", file("ca.key"), "-out",
                 authorityFile(), "-days", "1", "-subj", "/CN=velora test authority"});
        openssl({"req", "-newkey", "ec", "-pkeyopt", p256, "-nodes", "-keyout", file("server.key"), "-out",
                 file("server.csr"), "-subj", "/CN=127.0.0.1"});
        support::writeFile(file("server.ext"),
                           "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Signs the request with the authority's key. -CAcreateserial lets openssl create the
        // serial file it needs on the first signing.
        openssl({"x509", "-req", "-in", file("server.csr"), "-CA", authorityFile(), "-CAkey", file("ca.key"),
                 "-CAcreateserial", "-out", file("server.pem"), "-days", "1", "-extfile", file("server.ext")});
        start();
    }
    // pid_ is positive only after a successful spawn. SIGTERM asks the server to stop, and waitpid
    // reaps it so no zombie remains.
    ~LocalChannel() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LocalChannel(const LocalChannel&) = delete;
    LocalChannel& operator=(const LocalChannel&) = delete;

    // port_ stays empty when the spawn failed or no port file appeared within start()'s deadline.
    bool ready() const { return !port_.empty(); }
    std::string authorityFile() const { return file("ca.pem"); }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + port_ + "/" + path; }

    // The file served under /`name`.
    std::string servedFile(const std::string& name) const { return support::joinPath(served(), name); }

    // Serves `bytes` under /`name`.
    void put(const std::string& name, const std::string& bytes) const {
        support::writeFile(support::joinPath(served(), name), bytes);
    }

    // The paths requested since the last call, in order.
    std::vector<std::string> takeRequests() const {
        std::vector<std::string> paths;
        // With no log file there have been no requests since the last call, so the result is
        // empty.
        if (!support::exists(file("requests.log"))) return paths;
        const std::string log = support::readFile(file("requests.log"));
        for (const std::string_view line : support::split(log, '\n')) {
            // Blank lines, such as the one after a final line feed, are skipped.
            if (!line.empty()) paths.emplace_back(line);
        }
        // Deleting the log means the next call sees only requests logged after this one.
        support::removeFile(file("requests.log"));
        return paths;
    }

private:
    std::string file(const std::string& name) const { return support::joinPath(temp_.path(), name); }
    std::string served() const { return file("served"); }

    // stdin is null and the output streams are captured, so openssl neither waits for input nor
    // writes into the test output.
    static void openssl(const std::vector<std::string>& args) {
        platform::ProcessSpec spec;
        spec.program = "openssl";
        spec.args = args;
        spec.stdinMode = platform::Stream::Null;
        spec.stdoutMode = platform::Stream::Capture;
        spec.stderrMode = platform::Stream::Capture;
        platform::runChecked(spec);
    }

    // Spawns the server with the served folder, certificate, key, port file and request log as
    // arguments, then polls for the port file.
    void start() {
        std::vector<std::string> words = {"python3", VELORA_SOURCE_DIR "/tests/fixtures/update/channel_server.py",
                                          served(), file("server.pem"), file("server.key"), file("port"),
                                          file("requests.log")};
        std::vector<char*> argv;
        // The char pointers refer into words, which outlives the spawn call. posix_spawnp needs
        // the null entry pushed next to end argv.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // The server's stdin and stdout go to /dev/null. Its stderr is kept in server.err inside
        // the temporary folder.
        posix_spawn_file_actions_addopen(&actions, 2, file("server.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // On failure pid_ is set to -1, so the wait loop is skipped and the destructor does
        // nothing.
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Polls every 20 ms for at most 20 seconds. The first time the port file exists, its text
        // becomes port_.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            if (support::exists(file("port"))) {
                port_ = support::readFile(file("port"));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The destructor body runs before the members are destroyed, so the server is stopped while
    // this folder still exists.
    support::TempDir temp_{"velora-channel-"};
    pid_t pid_ = -1;
    std::string port_;
};

}  // namespace testing_support
