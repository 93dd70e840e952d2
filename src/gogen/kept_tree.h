// The generated Go module of one entry kept between builds in the project's
// build/.velora-go/<name>, so that an unchanged rebuild writes nothing and Go's build
// cache sees unchanged files. Beside the folder, <name>.manifest records the format, the
// tools that made the files, and for each file its path, the hash of the text
// generation gave and the hash of the file as written (formatted, for Go sources).
// A file whose generated text has the recorded hash is left alone, also by the
// formatter.
//
// On opening, the folder is compared with the manifest: any difference (a file edited,
// missing or added, a link, a manifest that cannot be read, other tools) empties the
// folder, so the build continues as from nothing. The manifest is removed while the
// folder is being changed and written again when the change is complete, so a build
// ended half way leaves a folder the next one starts over. Links are never followed:
// a link under any of these names is replaced.
//
// The project folder is locked (platform/folder_lock.h) from opening to destruction: a second
// build of the same project waits for the first. A build that finds no build/ and
// fails before its generation is complete removes the build/ it made, as a build
// from nothing leaves none.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/folder_lock.h"

namespace compiler {

class KeptTree {
public:
    // Opens root/build/.velora-go/`name` (made where missing) for tools `tools` (a text
    // that differs whenever the same generated text would be formatted otherwise; empty
    // when that is unknown, and then nothing found is reused).
    KeptTree(const std::string& root, const std::string& name, std::string tools);
    // An incomplete generation keeps what is known of the folder for the next build.
    ~KeptTree();
    KeptTree(const KeptTree&) = delete;
    KeptTree& operator=(const KeptTree&) = delete;

    const std::string& path() const noexcept { return dir_; }

    // Makes `relative` ('/' between names) the file for the generated `text`. False
    // when it holds that already: nothing is written. Else the text is written and,
    // when `toFormat`, awaits formatted().
    bool put(std::string_view relative, std::string_view text, bool toFormat);
    // The file `relative`, written by put, now holds its final text.
    void formatted(std::string_view relative);
    // Generation is complete: files not put since opening are removed, with folders
    // left empty, and the manifest is written.
    void commit();

private:
    enum class State { Old, Kept, Written, Final };
    struct Entry {
        std::uint64_t input = 0;
        std::uint64_t file = 0;
        State state = State::Old;
        bool stale = false;  // to be written again whatever its generated text
    };

    bool matchesManifest();
    bool compareWithManifest();
    void writeManifest(bool complete);

    platform::FolderLock lock_;
    std::string build_;
    bool buildMade_;
    std::string base_;
    std::string dir_;
    std::string manifest_;
    std::string tools_;
    std::map<std::string, Entry, std::less<>> entries_;
    bool committed_ = false;
};

}  // namespace compiler
