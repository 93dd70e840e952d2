// The exported API of the library packages of stdlib/ (http, json, env, fs,
// postgres, web), read from the Go texts carried inside the program, so what the
// type pass knows of a package is always what its Go code declares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compiler::types {

// Type texts are Go type syntax without spaces, except those Go writes itself:
// ", " between parameters and type arguments, one space before the result of a
// function type ("func(Request) Response", results in parentheses when there are
// several: "func() (int, error)"), "chan int", and "; " between the members of a
// struct or interface literal. Parameter names are dropped ("func(event js.Value)"
// reads "func(js.Value)"), grouped names expanded, field tags left out.
struct GoFunc {
    std::string name;
    std::string receiver;              // "" for a package function, else its type: "Request", "*ServerHandle"
    std::vector<std::string> params;   // one per parameter; the last "...any" when variadic
    std::vector<std::string> results;  // empty when none; names of named results dropped
};

struct GoField {
    std::string name;  // for an embedded field, the name of its type
    std::string type;
};

struct GoStruct {
    std::string name;
    std::vector<GoField> fields;  // exported fields only, in order
};

// Exported functions and methods (by their own name) and exported struct types, in
// source order. Declarations inside function bodies are not part of it.
struct StdPackage {
    std::vector<GoFunc> funcs;
    std::vector<GoStruct> types;
};

// The package of stdlib/<name>/lib.go, read on the first request and kept for the
// life of the program (safe to call from several threads); null for a name that is
// no library package.
const StdPackage* stdPackage(std::string_view name);

// The function `name` of the package when `receiverType` is empty, else the method
// `name` of that type, given by its bare name ("ServerHandle" finds methods with
// the receiver "*ServerHandle" too); null when there is none.
const GoFunc* findFunc(const StdPackage& package, std::string_view receiverType, std::string_view name);

// The exported struct type `name`, or null.
const GoStruct* findType(const StdPackage& package, std::string_view name);

// Reads the declarations of any Go file text. It understands what gofmt writes and
// never fails: a declaration it cannot read is left out.
StdPackage parseStdPackage(std::string_view goSource);

}  // namespace compiler::types
