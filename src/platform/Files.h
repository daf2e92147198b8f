// The two file operations the log needs, with the sharing rules of the log files: a file being
// created is locked against everyone, an append lets other programs read and write the file at
// the same time but is refused while another program holds it locked against writing. No handle
// is kept between calls.
//
// Linux has two lock families that do not see each other, so both are taken: an open file
// description lock (F_OFD_SETLK, which also meets classic POSIX fcntl locks such as an office
// suite's) and flock. Neither call waits for a lock.
#pragma once

#include <string>
#include <string_view>

namespace quenlo {

// Creates the file `name`, never opening or emptying an existing one, and writes `contents` in
// one write. Returns false, touching nothing, when a file (or a link) of that name exists. Throws
// FileCreateError when it cannot be created or the contents cannot be written whole; a file it
// created but could not fill is removed again.
bool CreateNewFile(const std::string& name, std::string_view contents);

// Opens the existing file `name`, moves to its end and writes `data` in one write. Throws
// FileOpenError when the file is missing or locked against writing, FileWriteError when the write
// fails or is cut short; the file is then cut back to its size before the write, so no partial
// data is left in it.
void AppendToFile(const std::string& name, std::string_view data);

}  // namespace quenlo
