#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "cli/frontend_assets.h"
#include "fixture_tree.h"
#include "http_probe.h"
#include "platform/static_server.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using testing_support::writeTree;

class StaticFiles : public ::testing::Test {
protected:
    void SetUp() override {
        writeTree(temp.path(), {{"build/index.html", "<p>início</p>"},
                                {"build/app.wasm", "\0asm"},
                                {"build/sub/index.html", "sub"},
                                {"build/sub/a.css", "a{}"},
                                {"build/empty/.keep", ""},
                                {"secret.txt", "segredo"}});
        ::symlink((temp.path() + "/secret.txt").c_str(), (build() + "/fora.txt").c_str());
        ::symlink((build() + "/sub/a.css").c_str(), (build() + "/dentro.css").c_str());
        ::symlink(temp.path().c_str(), (build() + "/raiz").c_str());
    }
    support::TempDir temp{"velora-unit-"};
    std::string build() const { return temp.path() + "/build"; }
};

TEST_F(StaticFiles, PathsNeverLeaveTheFolder) {
    struct Case {
        const char* path;
        std::string file;
    };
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::resolveStaticPath(build(), c.path), c.file) << c.path;
    }
}

TEST_F(StaticFiles, ServerAnswersFilesAndRefusesEscapes) {
    platform::StaticServer server(build());
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&server] { server.serve(); });

    struct Case {
        const char* path;
        const char* statusLine;
        const char* body;
    };
    const Case cases[] = {
        {"/", "HTTP/1.1 200 OK", "<p>início</p>"},
        {"/sub/a.css", "HTTP/1.1 200 OK", "a{}"},
        {"/%2e%2e/secret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/..%2fsecret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/sub/%2E%2E/%2E%2E/secret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/fora.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
        {"/raiz/secret.txt", "HTTP/1.1 404 Not Found", "404 page not found\n"},
    };
    for (const Case& c : cases) {
        const auto response = testing_support::httpGet(port, c.path);
        ASSERT_TRUE(response.has_value()) << c.path;
        EXPECT_TRUE(support::hasPrefix(*response, std::string(c.statusLine) + "\r\n")) << c.path << "\n" << *response;
        EXPECT_TRUE(support::hasSuffix(*response, std::string("\r\n\r\n") + c.body)) << c.path << "\n" << *response;
        EXPECT_NE(response->find("X-Content-Type-Options: nosniff\r\n"), std::string::npos) << c.path;
    }
    const auto wasm = testing_support::httpGet(port, "/app.wasm");
    ASSERT_TRUE(wasm.has_value());
    EXPECT_NE(wasm->find("Content-Type: application/wasm\r\n"), std::string::npos) << *wasm;

    server.stop();
    serving.join();
}

TEST_F(StaticFiles, BusyAddressIsAnError) {
    platform::StaticServer first(build());
    const int port = first.bind("127.0.0.1", 0);
    platform::StaticServer second(build());
    try {
        second.bind("127.0.0.1", port);
        FAIL() << "no error";
    } catch (const support::Error& e) {
        EXPECT_EQ(e.text(), "listen tcp 127.0.0.1:" + std::to_string(port) + ": bind: address already in use");
    }
}

TEST(CopyPublic, CopiesFilesAndRefusesReservedNamesAndLinks) {
    support::TempDir temp("velora-unit-");
    const std::string root = temp.path() + "/p";
    const std::string out = temp.path() + "/out";
    writeTree(root, {{"public/style.css", "b{}"}, {"public/img/app.wasm", "nested"}, {"public/img/x.png", "png"}});
    support::makeDirs(out);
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
