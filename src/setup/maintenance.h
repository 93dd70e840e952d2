// Repair, rollback and uninstall of a managed installation.
#pragma once

#include <string>

namespace setup {

// `action` is "repair", "rollback" or anything else, which means uninstall. Fails with
// "instalação gerenciada não encontrada", changing nothing, unless <dir> holds the marker.
void maintenance(const std::string& dir, const std::string& action);

}  // namespace setup
