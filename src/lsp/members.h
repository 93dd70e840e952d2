// The members reachable after a dot: fields and methods of a record or of a type of
// a standard module, public functions of a project module, members of a standard
// module, members of an enum.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/scope.h"

namespace lsp {

struct Member {
    std::string name;
    bool callable = false;  // a function or method
    bool isField = false;
    bool isEnumMember = false;
    std::string detail;     // a field's type, a function's heading
};

std::vector<Member> recordMembers(const Program& program, const RecordRef& record);
// Members of a type of a standard module written as the type pass writes it ("http.Request").
std::vector<Member> standardTypeMembers(std::string_view type);
// Public functions of a project module (an import "app.a.b"), or the members of a
// standard module ("http").
std::vector<Member> moduleMembers(const Program& program, std::string_view imported);
// Members of the enum `name` of `module`; empty when there is no such enum.
std::vector<Member> enumMembers(const Program& program, std::string_view module, std::string_view name);

// The members after `chain.` seen from the one-based line of a file of the program:
// a module's by its import, an enum's, or those of the chain's type.
std::vector<Member> membersAfter(const Program& program, std::size_t file, const std::vector<std::string>& imports,
                                 const std::vector<std::string>& chain, int line);

}  // namespace lsp
