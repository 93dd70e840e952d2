// File and folder access with error texts in the form console users know from the
// Go toolchain: "op path: reason", for example "open /p/x: no such file or directory".
// Every failure throws support::Error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

std::string readFile(const std::string& path);

// One state of a file: which file it is (device, inode) and the marks that every change
// of its content or permissions moves (size, mode, modification and change times to
// the nanosecond).
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    unsigned mode = 0;  // type and permission bits
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    long long changedSeconds = 0;
    long long changedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Reads a file that must be a regular one: source files and project settings. A FIFO,
// a device or a socket under such a name would block the read or never end, so it
// fails with "arquivo não regular: <path>" without being read (a link is followed to
// what it names). The open itself cannot block. A folder fails as readFile does
// ("read <path>: is a directory"). When `stamp` is given, it receives the state of the
// file that was read, taken from the same open file before its content.
std::string readRegularFile(const std::string& path, FileStamp* stamp = nullptr);

// The current state of `path` itself (a link is not followed); nothing when its status
// cannot be read.
std::optional<FileStamp> fileStamp(const std::string& path);

// Writes `data` to `path`, creating or truncating it, with permission bits `mode` (on
// Windows a new file without the owner's write bit is read-only, as Go makes it).
void writeFile(const std::string& path, std::string_view data, unsigned mode = 0644);

// Creates `path` and any missing parents with `mode`; an existing folder is no error.
void makeDirs(const std::string& path, unsigned mode = 0755);

// Removes `path` and everything below it; a missing path is no error. Symbolic links
// are removed, never followed.
void removeAll(const std::string& path);

// Creates the one folder `path` with `mode`: an existing file or folder, or a missing
// parent, is an error ("mkdir path: reason").
void makeDir(const std::string& path, unsigned mode = 0755);

// Removes the file (or link) `path`; a missing one is no error. Errors read
// "remove path: reason".
void removeFile(const std::string& path);

// Renames `from` to `to`, replacing a file at `to` in one step ("rename from to: reason").
void renameFile(const std::string& from, const std::string& to);

// Sets the permission bits of `path`; where the system has no such bits (Windows), only
// the owner's write bit counts, as the read-only attribute. False when they could not be set.
bool setFileMode(const std::string& path, unsigned mode) noexcept;

// True when the status of `path` can be read (any kind of file, links followed).
bool exists(const std::string& path);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);

// The absolute path of what `path` names, with every link resolved; empty when it
// cannot be found.
std::string realPath(const std::string& path);

// Joins path components with the host's separator: on Linux exactly one "/" between
// them and no cleaning; on Windows as Go's filepath.Join there (cleaned, written with "\").
std::string joinPath(std::string_view base, std::string_view name);
// All but the last element, cleaned, as Go's filepath.Dir ("a" -> ".", "/a" -> "/").
std::string parentDir(std::string_view path);
// The last element, trailing separators ignored, as Go's filepath.Base ("" -> ".", "//" -> "/").
std::string baseName(std::string_view path);
// Lexical cleaning as Go's filepath.Clean: removes ".", resolves "..", drops doubled
// and trailing separators; "" becomes ".".
std::string cleanPath(std::string_view path);
std::string currentDir();

// Whether links in the last element of a path are followed (as stat) or not (as lstat).
enum class Links { Follow, Keep };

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

// The kind of file at `path` (a link itself with Links::Keep). Errors read "stat path:
// reason" or "lstat path: reason".
WalkEntry::Kind fileKind(const std::string& path, Links links);

// True when reading the status of `path` fails because there is nothing under that name
// (nor, on the way, a folder); any other failure is no answer either way.
bool isMissing(const std::string& path, Links links) noexcept;

// A fresh folder in the system temporary folder ($TMPDIR, else /tmp; on Windows
// GetTempPathW's folder without its final backslash) whose name is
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

// System error codes are errno values here and GetLastError() values on Windows.
// The code of the last failed system call of this thread.
int lastErrorCode() noexcept;
// The system's text for `code` in Go's wording (lower case first letter here, the
// system's English message on Windows).
std::string errnoText(int code);
// Throws Error("op path: reason") for `code`.
[[noreturn]] void throwPathError(std::string_view op, std::string_view path, int code);

}  // namespace support
