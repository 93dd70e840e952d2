// The rule that takes Velora's folders out of a PATH value, written once for both hosts
// so that each host's form can be tested anywhere: the Windows registry value is
// rewritten with it, and on Linux it decides which marked lines of the shell profiles
// name a folder of ours.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

enum class PathHost { Unix, Windows };

// The value of an environment variable, or nothing when it is not set.
using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Expands environment variables as the host's own tools do: %NAME% on Windows (an
// unset one stays as written), $NAME and ${NAME} on Unix (an unset one is empty, and a
// backslash makes the next character literal, as inside double quotes in a shell).
std::string expandVariables(std::string_view text, PathHost host, const VariableLookup& lookup);

// One entry as it is compared: trimmed, without surrounding double quotes and without
// one trailing separator, variables expanded.
std::string comparableEntry(std::string_view entry, PathHost host, const VariableLookup& lookup);

// Whether `entry` names a member of `removalSet`, folders written out in full (case
// ignored on Windows only).
bool inRemovalSet(std::string_view entry, const std::vector<std::string>& removalSet, PathHost host,
                  const VariableLookup& lookup);

// `pathValue` split at the host's list separator without its blank entries and the
// entries in `removalSet`, the others in their order and exact text; `first`, unless
// empty, put in front.
std::string rewritePathValue(std::string_view pathValue, const std::vector<std::string>& removalSet,
                             const std::string& first, PathHost host, const VariableLookup& lookup);

// Whether `folder` is among the entries of `pathValue` (case ignored on Windows only).
bool pathValueHolds(std::string_view pathValue, const std::string& folder, PathHost host);

}  // namespace setup
