/*
 * Loads library packages on demand and searches them. stdPackage parses a package's embedded Go
 * text once and caches it under a mutex. findFunc and findType then scan the cached declarations
 * linearly and return pointers into them.
 */
#include "types/std_api.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "gogen/stdlib_texts.h"

namespace compiler::types {

const StdPackage* stdPackage(std::string_view name) {
    // Map nodes never move, so the pointers handed out stay valid.
    static std::mutex mutex;
    static std::map<std::string, StdPackage, std::less<>> packages;
    const std::lock_guard<std::mutex> lock(mutex);
    // A name with no embedded text is not cached, so each request for it calls stdlibText again.
    if (auto found = packages.find(name); found != packages.end()) return &found->second;
    const std::optional<std::string_view> text = stdlibText(name);
    if (!text) return nullptr;
    return &packages.emplace(std::string(name), parseStdPackage(*text)).first->second;
}

const GoFunc* findFunc(const StdPackage& package, std::string_view receiverType, std::string_view name) {
    // The receiver's bare type name: "*List[T]" -> "List".
    auto bare = [](std::string_view type) {
        if (!type.empty() && type[0] == '*') type.remove_prefix(1);
        return type.substr(0, type.find('['));
    };
    for (const GoFunc& fn : package.funcs) {
        // A package function never matches a method of the same name, and a method never matches a
        // package function.
        if (fn.name != name || fn.receiver.empty() != receiverType.empty()) continue;
        if (receiverType.empty() || bare(fn.receiver) == bare(receiverType)) return &fn;
    }
    return nullptr;
}

const GoStruct* findType(const StdPackage& package, std::string_view name) {
    for (const GoStruct& type : package.types) {
        if (type.name == name) return &type;
    }
    return nullptr;
}

}  // namespace compiler::types
