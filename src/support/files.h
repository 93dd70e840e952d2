// File and folder access with error texts in the form console users know from the
// Go toolchain: "op path: reason", for example "open /p/x: no such file or directory".
// Every failure throws support::Error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

std::string readFile(const std::string& path);

// Writes `data` to `path`, creating or truncating it, with permission bits `mode`.
void writeFile(const std::string& path, std::string_view data, unsigned mode = 0644);

// Creates `path` and any missing parents with `mode`; an existing folder is no error.
void makeDirs(const std::string& path, unsigned mode = 0755);

// Removes `path` and everything below it; a missing path is no error. Symbolic links
// are removed, never followed.
void removeAll(const std::string& path);

// True when the status of `path` can be read (any kind of file, links followed).
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// Joins path components with "/" (no cleaning beyond avoiding doubled separators).
std::string joinPath(std::string_view base, std::string_view name);
// All but the last element, cleaned, as Go's filepath.Dir ("a" -> ".", "/a" -> "/").
std::string parentDir(std::string_view path);
// The last element, trailing separators ignored, as Go's filepath.Base ("" -> ".", "//" -> "/").
std::string baseName(std::string_view path);
// Lexical cleaning as Go's filepath.Clean: removes ".", resolves "..", drops doubled
// and trailing separators; "" becomes ".".
std::string cleanPath(std::string_view path);
std::string currentDir();

// Every entry below `dir` (not `dir` itself) in lexical depth-first order, the entries
// of each folder sorted by name (byte order), as Go's filepath.WalkDir visits them.
// Symbolic links are listed but never followed; when `dir` is itself a link or a file
// the list is empty. Errors: "lstat dir: ...", "open sub: ...".
struct WalkEntry {
    std::string path;
    enum class Kind { File, Directory, Symlink, Other } kind;
};
std::vector<WalkEntry> walkSorted(const std::string& dir);

// The entries of one folder sorted by name, as Go's os.ReadDir: the folder itself may
// be reached through a link; links inside it are listed as links.
struct DirEntry {
    std::string name;
    WalkEntry::Kind kind;
};
std::vector<DirEntry> listDir(const std::string& dir);

// A fresh folder in the system temporary folder ($TMPDIR, else /tmp) whose name is
// `prefix` followed by a random suffix; it is removed with its content when the
// object goes away, whichever way the scope is left.
class TempDir {
public:
    explicit TempDir(std::string_view prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

// The system's text for errno `code` in Go's wording (lower case first letter).
std::string errnoText(int code);
// Throws Error("op path: reason") for errno `code`.
[[noreturn]] void throwPathError(std::string_view op, std::string_view path, int code);

}  // namespace support
