#include "gogen/kept_tree.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>
#include <vector>

#include "support/error.h"
#include "support/files.h"
#include "support/name_hash.h"
#include "support/text.h"

namespace compiler {
namespace {

using support::joinPath;
using Kind = support::WalkEntry::Kind;

constexpr std::string_view kFormatLine = "velora-go-tree 1";

// Fast and well spread: the hashes tell a changed text from an unchanged one and a
// damaged file from an intact one; nobody but the user writes into the project.
std::uint64_t textHash(std::string_view text) { return support::hashName(text); }

std::string hex(std::uint64_t value) {
    char buffer[16];
    for (int i = 15; i >= 0; --i, value >>= 4) buffer[i] = "0123456789abcdef"[value & 15];
    return std::string(buffer, 16);
}

bool parseHex(std::string_view text, std::uint64_t& value) {
    if (text.size() != 16) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// A real folder at `path`: a link or file there is removed first, never followed.
void makeRealDir(const std::string& path) {
    if (!support::isMissing(path, support::Links::Keep) &&
        support::fileKind(path, support::Links::Keep) != Kind::Directory) {
        support::removeAll(path);
    }
    support::makeDirs(path);
    if (support::fileKind(path, support::Links::Keep) != Kind::Directory) {
        throw support::Error("mkdir " + path + ": not a directory");
    }
}

std::string keptBase(const std::string& buildDir) {
    support::makeDirs(buildDir);
    std::string base = joinPath(buildDir, ".velora-go");
    makeRealDir(base);
    return base;
}

// What the lock of the kept folder `name` of the project `root` is taken on.
std::string lockPath(const std::string& root, const std::string& name) {
#ifdef _WIN32
    // A folder cannot be locked there: a lock file beside the kept folder.
    return joinPath(keptBase(joinPath(root, "build")), name + ".lock");
#else
    (void)name;
    return root;
#endif
}

// `path` below `dir`, '/' between names.
std::string relativeTo(const std::string& dir, const std::string& path) {
    std::string relative = path.substr(dir.size() + 1);
#ifdef _WIN32
    std::replace(relative.begin(), relative.end(), '\\', '/');
#endif
    return relative;
}

// Every folder that holds a file of `files`, as relative paths.
template <typename Map>
std::set<std::string, std::less<>> foldersOf(const Map& files) {
    std::set<std::string, std::less<>> folders;
    for (const auto& [relative, entry] : files) {
        for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
            folders.insert(relative.substr(0, slash));
        }
    }
    return folders;
}

}  // namespace

KeptTree::KeptTree(const std::string& root, const std::string& name, std::string tools)
    : lock_(lockPath(root, name)),
      build_(joinPath(root, "build")),
      buildMade_(support::isMissing(build_, support::Links::Keep)),
      base_(keptBase(build_)),
      dir_(joinPath(base_, name)),
      manifest_(joinPath(base_, name + ".manifest")),
      tools_(std::move(tools)) {
    if (!matchesManifest()) {
        entries_.clear();
        support::removeAll(dir_);
    }
    makeRealDir(dir_);
    // From here until commit the folder may differ from any manifest.
    support::removeFile(manifest_);
}

KeptTree::~KeptTree() {
    if (committed_) return;
    try {
        if (buildMade_) {
            support::removeAll(build_);
            return;
        }
        writeManifest(false);
    } catch (...) {
        // Without a manifest the next build starts over; nothing is lost.
    }
}

bool KeptTree::matchesManifest() {
    try {
        return compareWithManifest();
    } catch (const support::Error&) {
        return false;  // a folder or file that cannot be read or removed is started over
    }
}

bool KeptTree::compareWithManifest() {
    if (tools_.empty()) return false;
    if (support::isMissing(manifest_, support::Links::Keep) || support::isMissing(dir_, support::Links::Keep)) {
        return false;
    }
    if (support::fileKind(manifest_, support::Links::Keep) != Kind::File) return false;
    if (support::fileKind(dir_, support::Links::Keep) != Kind::Directory) return false;
    std::string text;
    try {
        text = support::readRegularFile(manifest_);
    } catch (const support::Error&) {
        return false;
    }
    const std::vector<std::string_view> lines = support::split(text, '\n');
    if (lines.size() < 3 || lines[0] != kFormatLine || lines[1] != "tools " + tools_ || !lines.back().empty()) {
        return false;
    }
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        // "<file hash> <input hash> <relative path>"
        const std::string_view line = lines[i];
        if (line.size() < 35 || line[16] != ' ' || line[33] != ' ') return false;
        Entry entry;
        if (!parseHex(line.substr(0, 16), entry.file) || !parseHex(line.substr(17, 16), entry.input)) return false;
        const std::string_view relative = line.substr(34);
        if (relative.front() == '/' || relative.find("..") != std::string_view::npos) return false;
        if (!entries_.emplace(std::string(relative), entry).second) return false;
    }
    // Go writes go.sum beside go.mod when the module has requirements; a fresh build
    // has none, so it goes before the comparison.
    support::removeFile(joinPath(dir_, "go.sum"));
    const auto folders = foldersOf(entries_);
    std::size_t seen = 0;
    for (const support::WalkEntry& found : support::walkSorted(dir_)) {
        const std::string relative = relativeTo(dir_, found.path);
        if (found.kind == Kind::Directory) {
            if (!folders.contains(relative)) return false;
            continue;
        }
        const auto entry = entries_.find(relative);
        if (found.kind != Kind::File || entry == entries_.end()) return false;
        std::string content;
        try {
            content = support::readFile(found.path);
        } catch (const support::Error&) {
            return false;
        }
        // go build -mod=mod completes the requirements of go.mod in place; the
        // generated text goes back and Go completes it again, as in a fresh build.
        if (textHash(content) != entry->second.file) {
            if (relative != "go.mod") return false;
            entry->second.stale = true;
        }
        ++seen;
    }
    return seen == entries_.size();
}

bool KeptTree::put(std::string_view relative, std::string_view text, bool toFormat) {
    const std::uint64_t input = textHash(text);
    auto entry = entries_.find(relative);
    const bool known = entry != entries_.end();
    if (!known) entry = entries_.emplace(std::string(relative), Entry{}).first;
    if (known && entry->second.state == State::Old && !entry->second.stale && entry->second.input == input) {
        entry->second.state = State::Kept;
        return false;
    }
    const std::string path = joinPath(dir_, relative);
    support::makeDirs(support::parentDir(path));
    entry->second.state = State::Written;  // unknown content until written whole
    // A new file each time: a name hard-linked to a file elsewhere is only unlinked.
    support::removeFile(path);
    support::writeFile(path, text);
    entry->second.input = input;
    if (!toFormat) {
        entry->second.file = input;
        entry->second.state = State::Final;
    }
    return true;
}

void KeptTree::formatted(std::string_view relative) {
    const auto entry = entries_.find(relative);
    if (entry == entries_.end() || entry->second.state != State::Written) return;
    entry->second.file = textHash(support::readFile(joinPath(dir_, relative)));
    entry->second.state = State::Final;
}

void KeptTree::commit() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.state == State::Old) {
            support::removeFile(joinPath(dir_, it->first));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Folders that no longer hold anything, deepest first.
    const auto folders = foldersOf(entries_);
    const std::vector<support::WalkEntry> found = support::walkSorted(dir_);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (it->kind == Kind::Directory && !folders.contains(relativeTo(dir_, it->path))) support::removeAll(it->path);
    }
    writeManifest(true);
    committed_ = true;
}

// Records the files whose content is known: all of them after a complete generation.
// After an incomplete one, a file written but not finished is removed, so that the
// folder and the manifest agree; the files of the last complete build stay recorded.
void KeptTree::writeManifest(bool complete) {
    std::string text = std::string(kFormatLine) + "\ntools " + tools_ + "\n";
    for (const auto& [relative, entry] : entries_) {
        if (!complete && entry.state == State::Written) {
            support::removeFile(joinPath(dir_, relative));
            continue;
        }
        text += hex(entry.file) + " " + hex(entry.input) + " " + relative + "\n";
    }
    support::removeFile(manifest_);
    support::writeFile(manifest_, text);
}

}  // namespace compiler
