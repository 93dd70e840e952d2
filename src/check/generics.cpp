// Generic functions, interfaces and the Option/Result records are specialised away
// before anything else reads the trees: every instantiation the program uses becomes
// an ordinary declaration, and every use names it.
#include "check/generics_tables.h"
#include "check/passes.h"

namespace compiler {

void specializeGenerics(std::vector<Source>& sources) {
    generics::Tables tables;
    generics::collectInterfacesAndRecords(sources, tables);
    generics::collectDeclarations(sources, tables);
    generics::instantiateUses(sources, tables);
}

void specializeGenericsAndPrepareEnums(std::vector<Source>& sources) {
    generics::Tables tables;
    generics::collectInterfacesAndRecords(sources, tables);
    generics::collectDeclarations(sources, tables);
    // The enums can be gathered here already: from now on this pass only appends
    // functions and records to the trees, and it changes no enum.
    EnumRewrite enums(sources);
    generics::instantiateUses(sources, tables, &enums);
    enums.finish();
}

}  // namespace compiler
