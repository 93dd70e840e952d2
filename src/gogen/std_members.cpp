/*
 * Holds the fixed tables behind std_members.h. Each standard module pairs a member-to-Go-name map
 * with its Go import line and is found by exact name. A separate sorted word list answers
 * isLibraryMethodWord by binary search. All tables are file-level constants, so a pointer returned
 * by standardModule stays valid for the program's run.
 */
#include "gogen/std_members.h"

#include <algorithm>
#include <array>

namespace compiler {
namespace {

// Each table maps a member as written in the language to its Go name; a member absent from its
// module's table gets no Go name here.
const MemberTable kFs = {{"read", "Read"}, {"write", "Write"}, {"exists", "Exists"}};
const MemberTable kEnv = {{"get", "Get"}};
const MemberTable kHttp = {
    {"server", "Server"}, {"json", "JSON"}, {"text", "Text"}, {"request", "Request"}, {"response", "Response"},
};
const MemberTable kJson = {{"encode", "Encode"}, {"decode", "Decode"}};
const MemberTable kPostgres = {{"connect", "Connect"}};
// className and css are the two whose Go name is not the member with a capital.
const MemberTable kWeb = {
    {"text", "Text"},         {"button", "Button"},     {"title", "Title"},         {"wait", "Wait"},
    {"box", "Box"},           {"heading", "Heading"},   {"paragraph", "Paragraph"}, {"label", "Label"},
    {"input", "Input"},       {"form", "Form"},         {"action", "Action"},       {"submit", "Submit"},
    {"onSubmit", "OnSubmit"}, {"onInput", "OnInput"},   {"value", "Value"},         {"setValue", "SetValue"},
    {"setText", "SetText"},   {"className", "Class"},   {"style", "Style"},         {"css", "CSS"},
    {"show", "Show"},         {"clear", "Clear"},       {"link", "Link"},           {"navigate", "Navigate"},
    {"route", "Route"},       {"onRoute", "OnRoute"},   {"state", "State"},         {"getState", "GetState"},
    {"setState", "SetState"}, {"save", "Save"},         {"load", "Load"},           {"bindText", "BindText"},
    {"fetch", "Fetch"},       {"request", "Request"},
};

// The pointers refer to the tables above, which have static storage, so they outlive every caller.
const std::array<std::pair<std::string_view, StandardModule>, 6> kModules = {{
    {"env", {&kEnv, "env \"velapp/stdlib/env\""}},
    {"fs", {&kFs, "fs \"velapp/stdlib/fs\""}},
    {"http", {&kHttp, "http \"velapp/stdlib/http\""}},
    {"json", {&kJson, "json \"velapp/stdlib/json\""}},
    {"postgres", {&kPostgres, "postgres \"velapp/stdlib/postgres\""}},
    {"web", {&kWeb, "web \"velapp/stdlib/web\""}},
}};

// Kept in byte order for the binary search.
constexpr std::array<std::string_view, 28> kLibraryMethodWords = {
    "bearer", "body",   "close",       "decode", "delete", "error", "exec",     "exists", "get",   "getString",
    "header", "json",   "listen",      "listenLocal", "ok", "param", "patch",   "post",   "put",   "query",
    "read",   "route",  "serveWeb",    "status", "text",   "value", "withHeader", "write",
};
// A word added out of byte order would make binary_search miss it silently; this fails the build
// instead.
static_assert(std::is_sorted(kLibraryMethodWords.begin(), kLibraryMethodWords.end()));

}  // namespace

const StandardModule* standardModule(std::string_view name) {
    // A linear scan over six entries with exact comparison, so "Fs" or "app.fs" yields null.
    for (const auto& [moduleName, module] : kModules) {
        if (moduleName == name) return &module;
    }
    return nullptr;
}

bool isLibraryMethodWord(std::string_view name) noexcept {
    // Byte order puts "getString" after "get" (a prefix sorts first) and before "header".
    return std::binary_search(kLibraryMethodWords.begin(), kLibraryMethodWords.end(), name);
}

}  // namespace compiler
