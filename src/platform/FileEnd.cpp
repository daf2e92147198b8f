/*
 * Reads a file's last bytes from one size taken up front, so what is appended meanwhile is left
 * out.
 */
#include <algorithm>

#include "platform/Files.h"

namespace quenlo {

std::optional<FileEnd> ReadFileEnd(const std::string& folder, const std::string& name,
                                   size_t most) {
    const auto file = SharedFile::Open(folder.empty() ? name : folder + PathSeparator + name);
    if (!file) return std::nullopt;
    const auto size = file->Size();
    if (!size) return std::nullopt;
    const uint64_t from = *size > most ? *size - most : 0;
    std::string bytes(static_cast<size_t>(*size - from), '\0');
    const auto got = file->ReadAt(from, bytes.data(), bytes.size());
    if (!got) return std::nullopt;
    // Fewer bytes arrive when the file shrank after Size(); the unfilled zeros are dropped.
    bytes.resize(*got);
    return FileEnd{std::move(bytes), from == 0};
}

}  // namespace quenlo
