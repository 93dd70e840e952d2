/*
 * Builds the release's display texts from support::versionNumber, plus support::versionStage for
 * installedTitle alone.
 */
#include "setup/release_titles.h"

#include "support/version.h"

namespace setup {

std::string startedText() { return "Setup " + support::versionNumber() + " started"; }

std::string setupTitle() { return "Velora " + support::versionNumber() + " Setup"; }

std::string confirmationTitle() { return "Velora " + support::versionNumber(); }

std::string installedTitle() {
    const std::string stage = support::versionStage();
    // A release without a stage gets no trailing space, so the title is just the confirmation
    // title.
    return confirmationTitle() + (stage.empty() ? "" : " " + stage);
}

}  // namespace setup
