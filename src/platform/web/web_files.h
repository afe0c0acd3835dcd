#pragma once
// The file layer in the browser: the magazine's folder is Emscripten's
// in-memory file system, so files are written at start-up and deleted at the
// end exactly as on disk. Two things a disk does not need: a file the server
// holds (the screen-shot file) is announced at load and fetched at its first
// opening, and a file the reader made (an extract) is offered as a download,
// since a browser's folder is invisible.
#include <filesystem>
#include <string>
#include <vector>

namespace zyn::web {

// DosDir's open hook in the browser (main sets it): an announced file
// arrives now (the program waits for it); one that cannot be fetched is
// removed, so the opening fails as for a file that is gone. A page closed
// while it waits throws WindowClosed: the magazine ends as for a closed window.
void BringIn(const std::filesystem::path& path);

// From now on every file closed after writing, other than these working
// files of the program (matched without regard to case), is offered to the
// reader as a download.
void OfferWrittenFiles(const std::vector<std::string>& workingFiles);

}  // namespace zyn::web
