#include "platform/SavedFile.h"

namespace quenlo {
namespace {

std::string Reason(SaveFault fault, long code) {
    switch (fault) {
        case SaveFault::AccessDenied:
            return "access is denied";
        case SaveFault::DiskFull:
            return "the disk is full";
        case SaveFault::ReadOnly:
            return "the disk is read-only";
        case SaveFault::NoFolder:
            return "its folder is not there";
        case SaveFault::NameTaken:
            return "no free name for its temporary file beside it";
        case SaveFault::Other:
            break;
    }
    return "the system's error " + std::to_string(code);
}

}  // namespace

SaveError::SaveError(const std::string& name, SaveFault fault, long code)
    : Failure("Cannot save " + name + ": " + Reason(fault, code)), Fault(fault) {}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of(PathSeparator == '/' ? "/" : "\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of(PathSeparator == '/' ? "/" : "\\/");
    if (slash == std::string::npos) return {};
    // The root keeps its separator: "/" and "C:\".
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

void SaveWholeFile(const std::string& path, std::string_view bytes, FileCalls& calls) {
    ReplacingFile file(path, calls);
    file.Write(bytes);
    file.Commit();
}

}  // namespace quenlo
