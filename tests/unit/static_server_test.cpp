/*
 * Tests the server for a build folder: resolveStaticPath maps a request path to a file inside the
 * folder, readFileBelow reads a relative path without following links, and StaticServer binds a
 * loopback port and answers HTTP on its own thread while the test drives raw sockets. Each serving
 * test starts serve() on a thread and ends with stop() then join(). The fixture lays out nested
 * files, dot-files and symbolic links pointing inside, outside and at hidden entries, so the cases
 * check that nothing outside the folder and nothing hidden is served. Further tests cover time and
 * size limits under load, the error for a busy port, and copyPublic.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "cli/frontend_assets.h"
#include "fixture_tree.h"
#include "http_probe.h"
#include "platform/file_below.h"
#include "platform/static_server.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using testing_support::writeTree;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using testing_support::connectLoopback;

// The server may already have closed the connection, so a failed send is no error.
void sendText(int fd, std::string_view text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// What a client saw until the server closed its connection: everything received,
// and when the close came (nothing when the connection was still open after 3 s).
// A trickling client sends one more header line every 100 ms meanwhile.
struct Ending {
    std::string received;
    std::optional<Clock::duration> after;
};

// Polls in 100 ms steps for up to 3 s; each quiet step is a chance to trickle one more header
// line, and any bytes that arrive are kept so callers can look for a status line.
Ending waitForClose(int fd, bool trickle) {
    Ending ending;
    const auto start = Clock::now();
    while (Clock::now() - start < 3s) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) == 0) {
            if (trickle) sendText(fd, "X-Slow: 1\r\n");
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative value an error; either one counts as the end,
        // and its time is recorded.
        if (got <= 0) {
            ending.after = Clock::now() - start;
            break;
        }
        ending.received.append(buffer, static_cast<std::size_t>(got));
    }
    return ending;
}

class StaticFiles : public ::testing::Test {
protected:
    // The links cover each way out: fora.txt to a file outside the folder, dentro.css to a file
    // inside, raiz to the folder's parent, and env.txt and git to hidden entries.
    void SetUp() override {
        writeTree(temp.path(), {{"build/index.html", "<p>início</p>"},
                                {"build/app.wasm", "\0asm"},
                                {"build/sub/index.html", "sub"},
                                {"build/sub/a.css", "a{}"},
                                {"build/empty/.keep", ""},
                                {"build/.env", "SENHA=1"},
                                {"build/.git/config", "[core]"},
                                {"build/sub/.hidden/f", "oculto"},
                                {"build/notas..txt", "pontos no meio"},
                                {"secret.txt", "segredo"}});
        ::symlink((temp.path() + "/secret.txt").c_str(), (build() + "/fora.txt").c_str());
        ::symlink((build() + "/sub/a.css").c_str(), (build() + "/dentro.css").c_str());
        ::symlink(temp.path().c_str(), (build() + "/raiz").c_str());
        ::symlink((build() + "/.env").c_str(), (build() + "/env.txt").c_str());
        ::symlink((build() + "/.git").c_str(), (build() + "/git").c_str());
    }
    support::TempDir temp{"velora-unit-"};
    std::string build() const { return temp.path() + "/build"; }
};

TEST_F(StaticFiles, PathsNeverLeaveTheFolder) {
    struct Case {
        const char* path;
        std::string file;
    };
    // An empty string means no file. An empty path or / gives index.html, a folder gives its
    // index.html and a folder without one gives nothing, and repeated slashes collapse. Any . or
    // .. segment is refused, even /sub/../index.html, which would stay inside, while .. within a
    // name like notas..txt is fine. A link is followed only when its target stays in the folder
    // and is not hidden, so /raiz/build/index.html resolves but /raiz/secret.txt does not. Any
    // segment starting with a dot is refused.
    const Case cases[] = {
        {"/", build() + "/index.html"},
        {"", build() + "/index.html"},
        {"/app.wasm", build() + "/app.wasm"},
        {"/sub", build() + "/sub/index.html"},
        {"//sub//a.css", build() + "/sub/a.css"},
        {"/dentro.css", build() + "/sub/a.css"},
        {"/empty", ""},
        {"/nada.js", ""},
        {"/../secret.txt", ""},
        {"/sub/../../secret.txt", ""},
        {"/sub/../index.html", ""},
        {"/./index.html", ""},
        {"/..\\secret.txt", ""},
        {"/fora.txt", ""},
        {"/raiz/secret.txt", ""},
        {"/raiz/build/index.html", build() + "/index.html"},
        {"/notas..txt", build() + "/notas..txt"},
        {"/.env", ""},
        {"/.git/config", ""},
        {"/sub/.hidden/f", ""},
        {"/empty/.keep", ""},
        {"/env.txt", ""},
        {"/git/config", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::resolveStaticPath(build(), c.path), c.file) << c.path;
    }
}

TEST_F(StaticFiles, ServerAnswersFilesAndRefusesEscapes) {
    platform::StaticServer server(build());
    // Port 0 lets the system pick a free port; bind returns the one it chose, and the client
    // requests use it.
    const int port = server.bind("127.0.0.1", 0);
    // The thread holds server by reference, so server must outlive it; the join at the end of the
    // test makes sure of that.
    std::thread serving([&server] { server.serve(); });

    struct Case {
        const char* path;
        const char* statusLine;
        const char* body;
    };
    // The percent-encoded cases must get the same 404 as their plain forms: /%2eenv is refused
    // like /.env.
    const Case cases[] = {
        {"/", "HTTP/1.1 200 OK", "<p>início</p>"},
        {"/sub/a.css", "HTTP/1.1 200 OK", "a{}"},
        {"/%2e%2e/secret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/..%2fsecret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/sub/%2E%2E/%2E%2E/secret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/fora.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/raiz/secret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/dentro.css", "HTTP/1.1 200 OK", "a{}"},
        {"/notas..txt", "HTTP/1.1 200 OK", "pontos no meio"},
        {"/.env", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/%2eenv", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/.git/config", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/sub/.hidden/f", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/env.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/git/config", "HTTP/1.1 404 Not Found", "404 page not found\n"},
    };
    for (const Case& c : cases) {
        const auto response = testing_support::httpGet(port, c.path);
        ASSERT_TRUE(response.has_value()) << c.path;
        EXPECT_TRUE(support::hasPrefix(*response, std::string(c.statusLine) + "\r\n")) << c.path << "\n" << *response;
        // The body is what follows the blank line that ends the headers, so this suffix pins both
        // the end of the headers and the exact body.
        EXPECT_TRUE(support::hasSuffix(*response, std::string("\r\n\r\n") + c.body)) << c.path << "\n" << *response;
        // Every response carries nosniff, whether 200 or 404.
        EXPECT_NE(response->find("X-Content-Type-Options: nosniff\r\n"), std::string::npos) << c.path;
        if (support::hasPrefix(c.statusLine, "HTTP/1.1 404")) {
            EXPECT_NE(response->find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos) << c.path;
        }
    }
    const auto wasm = testing_support::httpGet(port, "/app.wasm");
    ASSERT_TRUE(wasm.has_value());
    EXPECT_NE(wasm->find("Content-Type: application/wasm\r\n"), std::string::npos) << *wasm;

    server.stop();
    serving.join();
}

// The server reads what resolveStaticPath found from the folder down, no name on the
// way a link: a link swapped in after the path was resolved leads nowhere.
TEST_F(StaticFiles, ReadsFromTheFolderDownWithoutLinks) {
    // A named pipe is no regular file, and opening it for reading would wait for a writer; its
    // nullopt shows that readFileBelow turns it down without hanging.
    ASSERT_EQ(::mkfifo((build() + "/fila").c_str(), 0600), 0);
    struct Case {
        const char* relative;
        std::optional<std::string> content;
    };
    // relative is taken below build(); a folder, a missing name, .. or any link on the way gives
    // nullopt, even dentro.css, whose target lies inside.
    const Case cases[] = {
        {"sub/a.css", "a{}"},       {"index.html", "<p>início</p>"}, {"dentro.css", std::nullopt},
        {"raiz/secret.txt", std::nullopt}, {"raiz/build/index.html", std::nullopt}, {"../secret.txt", std::nullopt},
        {"sub", std::nullopt},      {"nada", std::nullopt},          {"fila", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::readFileBelow(build(), c.relative), c.content) << c.relative;
    }
}

// Raises the soft limit of open files to the hard one while the test runs.
class OpenFileLimit {
public:
    // Saves the old limits for the destructor and raises the soft limit towards the hard one,
    // capped at 4096 and never lowered. With soft 1024 and hard 2048 it becomes 2048; with soft
    // 8192 it stays 8192.
    OpenFileLimit() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        current_ = saved_.rlim_cur;
        rlimit raised = saved_;
        raised.rlim_cur = std::max(saved_.rlim_cur, std::min<rlim_t>(saved_.rlim_max, 4096));
        // current_ follows the raise only when setrlimit accepts it, so callers size their work to
        // what was actually granted.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) current_ = raised.rlim_cur;
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    // A copy would restore the saved limits a second time when it is destroyed.
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    rlim_t current() const { return current_; }

private:
    rlimit saved_{};
    rlim_t current_ = 0;
};

// Opens up to `count` connections, as many as the server lets through in 3 s.
std::vector<int> openConnections(int port, int count) {
    // Stops at the first failed connect or after 3 s, so comparing the size with count shows
    // whether the server kept accepting.
    std::vector<int> fds;
    const auto start = Clock::now();
    while (static_cast<int>(fds.size()) < count && Clock::now() - start < 3s) {
        const int fd = connectLoopback(port);
        if (fd < 0) break;
        fds.push_back(fd);
    }
    return fds;
}

TEST_F(StaticFiles, SlowAndIdleClientsDoNotStarveOthers) {
    // Each held connection costs two descriptors here: the client's and the server's.
    const OpenFileLimit files;
    const int slowCount = 20;
    // 128 descriptors are left for everything else, the rest is halved because each connection
    // uses two, and the slow clients come off. With a limit of 4096 this gives (4096-128)/2-20 =
    // 1964, then capped at 500.
    const int idleCount = std::min(500, static_cast<int>(files.current() - 128) / 2 - slowCount);
    ASSERT_GE(idleCount, 100) << "open file limit " << files.current();

    platform::StaticServer server(build());
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&server] { server.serve(); });
    // Waits up to 3 s until the serving thread answers, so the load below meets a running server.
    EXPECT_TRUE(testing_support::httpGetWhenUp(port, "/", 3s).has_value());

    // Slow clients send their header one line at a time and never finish it.
    const std::vector<int> slow = openConnections(port, slowCount);
    // The header never gets the blank line that would end it.
    for (int fd : slow) sendText(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    std::atomic<bool> done{false};
    // Sends every slow client another line about every 500 ms, checking done every 100 ms so that
    // the join below returns quickly.
    std::thread trickle([&] {
        while (!done) {
            for (int fd : slow) sendText(fd, "X-Slow: 1\r\n");
            for (int step = 0; step < 5 && !done; ++step) std::this_thread::sleep_for(100ms);
        }
    });
    // A burst of clients that connect and send nothing.
    const std::vector<int> idle = openConnections(port, idleCount);

    // The measured request goes out while all the slow and idle connections are held. HTTP/1.0
    // lets the close after the answer mark its end.
    const auto asked = Clock::now();
    const int fd = connectLoopback(port);
    sendText(fd, "GET /sub/a.css HTTP/1.0\r\n\r\n");
    const Ending normal = waitForClose(fd, false);
    const auto took = Clock::now() - asked;
    ::close(fd);

    // The trickle thread stops before its descriptors are closed, so it never sends on a closed or
    // reused fd; the clients close before the server stops.
    done = true;
    trickle.join();
    for (int held : slow) ::close(held);
    for (int held : idle) ::close(held);
    server.stop();
    serving.join();

    // The checks come after teardown because an ASSERT that returned early would leave joinable
    // threads, and destroying a joinable std::thread terminates the program.
    EXPECT_EQ(static_cast<int>(slow.size()), slowCount);
    EXPECT_EQ(static_cast<int>(idle.size()), idleCount);
    ASSERT_TRUE(normal.after.has_value()) << "no answer within 3 s";
    // Under 2 s shows that the request was not queued behind the held connections.
    EXPECT_LT(took, 2s);
    EXPECT_TRUE(support::hasPrefix(normal.received, "HTTP/1.1 200 OK\r\n")) << normal.received;
    EXPECT_TRUE(support::hasSuffix(normal.received, "\r\n\r\na{}")) << normal.received;
}

// Reads until what arrived ends with `suffix`, the connection closes or reads time out.
std::string readUntil(int fd, std::string_view suffix) {
    std::string received;
    char buffer[4096];
    while (!support::hasSuffix(received, suffix)) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero or an error ends the loop, and the caller gets whatever had arrived.
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

TEST_F(StaticFiles, ConnectionsEndAtTheirLimits) {
    // Silent, trickling and idle connections must each close between 600 ms and 2 s, leaving 100
    // ms of slack below these 700 ms limits.
    platform::HttpLimits limits;
    limits.request = 700ms;
    limits.idle = 700ms;
    limits.requestBytes = 64 * 1024;
    platform::StaticServer server(build(), limits);
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&server] { server.serve(); });

    std::string oversized = "GET /sub/a.css HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // A hundred padding lines of about 1 KB each come to roughly 100 KB, well over the 64 KiB
    // limit, so that connection may close at once (earliest 0 ms).
    for (int i = 0; i < 100; ++i) oversized += "X-Pad-" + std::to_string(i) + ": " + std::string(1000, 'x') + "\r\n";
    oversized += "\r\n";
    const std::string request = "GET /sub/a.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

    struct Case {
        const char* name;
        std::function<void(int fd)> start;  // what the client does before it waits
        bool trickle;                        // then keeps sending header lines
        Clock::duration earliest;            // the close comes no earlier
    };
    const Case cases[] = {
        {"silent", [](int) {}, false, 600ms},
        {"trickling header", [](int fd) { sendText(fd, "GET / HTTP/1.1\r\n"); }, true, 600ms},
        {"idle after two requests",
         [&](int fd) {
             for (int i = 0; i < 2; ++i) {
                 sendText(fd, request);
                 const std::string response = readUntil(fd, "\r\n\r\na{}");
                 EXPECT_TRUE(support::hasPrefix(response, "HTTP/1.1 200 OK\r\n")) << response;
             }
         },
         false, 600ms},
        {"header over the byte limit", [&](int fd) { sendText(fd, oversized); }, false, 0ms},
    };
    std::vector<std::future<Ending>> endings;
    for (const Case& c : cases) {
        // All cases run at the same time on their own threads, so the server has to time each
        // connection separately; c is captured by reference and stays valid because cases outlives
        // every get below.
        endings.push_back(std::async(std::launch::async, [&c, port] {
            const int fd = connectLoopback(port);
            c.start(fd);
            Ending ending = waitForClose(fd, c.trickle);
            ::close(fd);
            return ending;
        }));
    }
    std::vector<Ending> results;
    // get blocks until that client has seen its close or given up after 3 s, so every connection
    // is finished before the server stops.
    for (auto& ending : endings) results.push_back(ending.get());
    server.stop();
    serving.join();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Ending& ending = results[i];
        ASSERT_TRUE(ending.after.has_value()) << cases[i].name << ": still open after 3 s";
        EXPECT_GE(*ending.after, cases[i].earliest) << cases[i].name;
        EXPECT_LT(*ending.after, 2s) << cases[i].name;
        // No 200 may arrive after waitForClose starts: in the two-request case the 200 responses
        // were already consumed by readUntil, and the oversized request must be refused, not
        // served.
        EXPECT_EQ(ending.received.find(" 200 "), std::string::npos) << cases[i].name << "\n" << ending.received;
    }
}

TEST_F(StaticFiles, BusyAddressIsAnError) {
    platform::StaticServer first(build());
    // first only binds and never serves; holding the port is enough to make the second bind fail.
    const int port = first.bind("127.0.0.1", 0);
    platform::StaticServer second(build());
    try {
        second.bind("127.0.0.1", port);
        FAIL() << "no error";
    } catch (const support::Error& e) {
        // The error text names the address with its port and the failing system call.
        EXPECT_EQ(e.text(), "listen tcp 127.0.0.1:" + std::to_string(port) + ": bind: address already in use");
    }
}

TEST(CopyPublic, CopiesFilesAndRefusesReservedNamesAndLinks) {
    support::TempDir temp("velora-unit-");
    const std::string root = temp.path() + "/p";
    const std::string out = temp.path() + "/out";
    writeTree(root, {{"public/style.css", "b{}"}, {"public/img/app.wasm", "nested"}, {"public/img/x.png", "png"}});
    support::makeDirs(out);
    // Files under public are copied into out with their folders, and a reserved name deeper down,
    // such as img/app.wasm, is copied like any other.
    cli::copyPublic(root, out);
    EXPECT_EQ(support::readFile(out + "/style.css"), "b{}");
    EXPECT_EQ(support::readFile(out + "/img/app.wasm"), "nested");

    struct Case {
        std::string name;
        std::string error;
    };
    const Case cases[] = {
        {"index.html", "arquivo reservado em public: index.html"},
        {"app.wasm", "arquivo reservado em public: app.wasm"},
        {"wasm_exec.js", "arquivo reservado em public: wasm_exec.js"},
    };
    // Each reserved name is added at the top of public, must make copyPublic throw, and is then
    // removed so that the next case meets only its own name.
    for (const Case& c : cases) {
        writeTree(root, {{"public/" + c.name, "x"}});
        try {
            cli::copyPublic(root, out);
            ADD_FAILURE() << c.name;
        } catch (const support::Error& e) {
            EXPECT_EQ(e.text(), c.error);
        }
        support::removeAll(root + "/public/" + c.name);
    }
    ::symlink("/etc/hostname", (root + "/public/link.txt").c_str());
    try {
        cli::copyPublic(root, out);
        ADD_FAILURE() << "link";
    } catch (const support::Error& e) {
        EXPECT_EQ(e.text(), "links simbólicos não suportados em public: " + root + "/public/link.txt");
    }
    EXPECT_FALSE(support::exists(out + "/link.txt"));
    support::removeAll(root + "/public");
    cli::copyPublic(root, out);  // a missing folder is nothing to copy
}

}  // namespace
