#include "datalog/DataLog.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Regional.h"

namespace quenlo {
namespace {

// Enough for a log begun every second of a minute and far more; past it something else is wrong.
constexpr int MaxNameSuffix = 9999;

}  // namespace

void DataLog::NewLog() {
    const LocalTime now = clock_.GetLocalTime();
    if (!LogFileName.empty()) EndMessage();
    auto announce = [this](const std::string& name) {
        LogFileName = name;
        messages_.Append("New log started: " + name);
    };
    std::string name;
    for (int suffix = 1; suffix <= MaxNameSuffix; ++suffix) {
        name = LogFileNameFor(now, suffix);
        try {
            if (!CreateNewFile(name, HeaderLine())) continue;  // taken: try the next suffix
        } catch (const FileCreateError&) {
            announce(name);
            throw;
        }
        announce(name);
        ReadingCount = 0;
        return;
    }
    announce(name);
    throw FileCreateError(name);
}

void DataLog::WriteRecord(const Record& record) {
    const std::string row = FormatRow(record, DecimalSeparator);
    try {
        AppendToFile(LogFileName, row);
        return;
    } catch (const FileOpenError&) {
    } catch (const FileWriteError&) {
    }
    messages_.Append("Error writing to log");
    NewLog();
    AppendToFile(LogFileName, row);
}

void DataLog::EndMessage() {
    messages_.Append("Current log ended with " + std::to_string(ReadingCount) + " readings");
}

}  // namespace quenlo
