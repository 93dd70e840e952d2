// The tables the generic pass builds while it specialises a program, and the small
// helpers its stages share. Every table is keyed by the qualified name
// module + "." + name, which keeps generics local to their module.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/node.h"
#include "syntax/source.h"

namespace compiler::generics {

// One method an interface requires: its name and signature key.
struct RequiredMethod {
    std::string name;
    std::string signature;
};

// A generic function taken out of its tree: the declaring source, the "fn" node
// (its first child is the "generic" node), the type parameter and the constraint
// interface (empty when none).
struct Definition {
    std::size_t source = 0;
    Node node;
    std::string param;
    std::string constraint;
};

// Lookups only, never walked in order: hash tables keep big modules fast.
struct Tables {
    std::unordered_map<std::string, std::vector<RequiredMethod>> interfaces;
    // Record -> its methods as name + "(" + signature key, enough for the
    // implementation test; copies, because the trees grow while the pass runs.
    std::unordered_map<std::string, std::unordered_set<std::string>> records;
    std::unordered_set<std::string> symbols;  // ordinary top-level declarations and interfaces
    std::unordered_map<std::string, Definition> definitions;
    // The names of all generic functions without their module, so that most calls
    // are told apart from generic ones without building a qualified name.
    std::unordered_set<std::string> genericNames;
    // Generated declaration -> what it was made from ("fn max int", "Option int"), so a
    // name that two different instantiations spell the same way is caught.
    std::unordered_map<std::string, std::string> instantiated;
};

std::string qualified(std::string_view module, std::string_view name);

// A statement's declared name: its Value without a leading "pub ".
std::string declaredName(const Node& statement);

// A "fn" whose first child is a "generic" node.
bool isGenericFunction(const Node& statement);

// int, float, bool or string: the types Option/Result, constructors and type
// arguments accept.
bool isScalarTypeName(std::string_view name);

// The text used to compare types: the Value ("float64" as "float") followed by
// "[" + key + "]" for each child type.
std::string typeKey(const Node& type);

// For each "param" and "result" child: kind + ":" + type key, joined with ",".
std::string signatureKey(const Node& signatureOrMethod);

// The method entry stored for a record, compared against an interface's methods.
std::string methodEntry(std::string_view name, std::string_view signature);

// Throws "<path>:<line>: E003 generic: <message>".
[[noreturn]] void fail(const Source& source, int line, std::string_view message);

// Phases of the pass, in the order they run.
void collectInterfacesAndRecords(const std::vector<Source>& sources, Tables& tables);
void collectDeclarations(std::vector<Source>& sources, Tables& tables);
void instantiateUses(std::vector<Source>& sources, Tables& tables);

}  // namespace compiler::generics
