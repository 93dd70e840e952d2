// HTTPS through the system's libcurl, opened with dlopen at the first download: the
// program stays one file that loads no TLS library unless it talks to the update channel.
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

#include "platform/host.h"
#include "platform/https_get.h"
#include "support/error.h"

namespace platform {
namespace {

constexpr const char* kLibrary = "libcurl.so.4";

// The few functions of libcurl's easy interface that one request needs.
struct Curl {
    CURL* (*init)();
    CURLcode (*setopt)(CURL*, CURLoption, ...);
    CURLcode (*perform)(CURL*);
    CURLcode (*getinfo)(CURL*, CURLINFO, ...);
    void (*cleanup)(CURL*);
    const char* (*strerror)(CURLcode);
};

template <typename Function>
void resolve(void* library, const char* name, Function& function) {
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) {
        throw support::Error(std::string("cliente HTTPS indisponível: ") + kLibrary + " sem a função " + name);
    }
    function = reinterpret_cast<Function>(symbol);
}

// Loaded once and kept for the rest of the process.
const Curl& curl() {
    static const Curl api = [] {
        void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = ::dlerror();
            throw support::Error(std::string("cliente HTTPS indisponível: não foi possível carregar ") + kLibrary +
                                 " (instale a libcurl do sistema)" + (reason ? std::string(": ") + reason : ""));
        }
        Curl loaded{};
        resolve(library, "curl_easy_init", loaded.init);
        resolve(library, "curl_easy_setopt", loaded.setopt);
        resolve(library, "curl_easy_perform", loaded.perform);
        resolve(library, "curl_easy_getinfo", loaded.getinfo);
        resolve(library, "curl_easy_cleanup", loaded.cleanup);
        resolve(library, "curl_easy_strerror", loaded.strerror);
        return loaded;
    }();
    return api;
}

// Keeps at most `room` bytes; a longer body ends the transfer, which is all the caller
// needs to know that it was too long.
struct Sink {
    std::string* body;
    std::size_t room;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    const std::size_t kept = std::min(bytes, sink.room - sink.body->size());
    sink.body->append(data, kept);
    return kept == bytes ? bytes : 0;
}

bool redirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpsResponse httpsGet(const std::string& url, std::uint64_t limit, std::chrono::seconds timeout) {
    const Curl& api = curl();
    std::unique_ptr<CURL, void (*)(CURL*)> handle(api.init(), api.cleanup);
    const std::string lead = "Get \"" + url + "\": ";
    if (!handle) throw support::Error(lead + "falha ao iniciar o cliente HTTPS");
    CURL* h = handle.get();

    HttpsResponse response;
    Sink sink{&response.body, static_cast<std::size_t>(limit) + 1};
    char errorText[CURL_ERROR_SIZE] = {};
    api.setopt(h, CURLOPT_URL, url.c_str());
    api.setopt(h, CURLOPT_ERRORBUFFER, errorText);
    if (api.setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_UNKNOWN_OPTION) {
        api.setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTPS));  // libcurl before 7.85
    }
    api.setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    api.setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count() * 1000));
    api.setopt(h, CURLOPT_NOSIGNAL, 1L);
    api.setopt(h, CURLOPT_WRITEFUNCTION, receive);
    api.setopt(h, CURLOPT_WRITEDATA, &sink);
    // libcurl leaves these variables to its command-line tool; the program honours them
    // too, OpenSSL's own SSL_CERT_FILE first.
    std::string authorities = getEnv("SSL_CERT_FILE");
    if (authorities.empty()) authorities = getEnv("CURL_CA_BUNDLE");
    if (!authorities.empty()) api.setopt(h, CURLOPT_CAINFO, authorities.c_str());
    const std::string authorityDir = getEnv("SSL_CERT_DIR");
    if (!authorityDir.empty()) api.setopt(h, CURLOPT_CAPATH, authorityDir.c_str());

    const CURLcode result = api.perform(h);
    const bool cutShort = result == CURLE_WRITE_ERROR && response.body.size() == sink.room;
    if (result != CURLE_OK && !cutShort) {
        throw support::Error(lead + (errorText[0] != '\0' ? errorText : api.strerror(result)));
    }
    long status = 0;
    api.getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    api.getinfo(h, CURLINFO_REDIRECT_URL, &location);
    response.status = static_cast<int>(status);
    response.redirect = redirectStatus(status) && location != nullptr;
    return response;
}

}  // namespace platform
