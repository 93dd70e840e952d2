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

}  // namespace compiler
