// What the plot windows save of what they show: the rows of the span the plot shows, as one log
// file byte for byte, and the plot as a PNG picture. The names the save dialog offers, the files a
// save must never go to, and the save of the rows a slice at a time beside the window's other
// work (a week's rows are a gigabyte), with what it says when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SavedFile.h"
#include "review/LogReview.h"
#include "review/SpanRows.h"

namespace quenlo {

// Both plot windows' captions: Alt+V and Alt+C are free in both; Ctrl+Shift+C copies the picture
// (Ctrl+C copies the table).
inline constexpr const char* SaveRowsCaption = "Sa&ve Rows...";
inline constexpr const char* SavePictureCaption = "Save Pi&cture...";
inline constexpr const char* SaveRowsTitle = "Save Rows";
inline constexpr const char* SavePictureTitle = "Save Picture";
inline constexpr const char* RowsFilter = "Quenlo logs (*.csv)";
inline constexpr const char* PictureFilter = "PNG pictures (*.png)";

// The name the save dialog offers for a span from `from` to `to`:
// "20261214 060000 to 20261214 070000.csv" (`extension` with its dot).
std::string SpanFileName(const LocalTime& from, const LocalTime& to, std::string_view extension);

// The files a save must leave alone: those Quenlo writes (the current log, the run's diary) and
// those the window reads from. Each is a whole path.
struct SaveRefusals {
    std::vector<std::string> Written;
    std::vector<std::string> Read;
};
// Why `path` is not to be saved to, or nothing: "NAME is the log Quenlo is writing: choose another
// name", "NAME is one of the logs shown: choose another name".
std::optional<std::string> RefusedTarget(const std::string& path, const SaveRefusals& refusals);

// A picture saved whole at `path`, as any save is: what to say, "Saved the picture to NAME", or
// why it was not.
std::string SavePicture(const std::string& path, std::string_view png, const SaveRefusals& refusals,
                        FileCalls& calls = SystemFileCalls());

// The rows of a span being saved. It ends done, failed or cancelled, and says so in Outcome().
class RowsSaving {
  public:
    // Each slice of saving takes about this long, then the window's other work goes on.
    static constexpr uint32_t SliceMs = 30;
    // What one read of a slice takes at the most.
    static constexpr size_t ReadBytes = 4u << 20;

    // The rows of `review` (read whole already) placed from `fromMs` to `toMs`, both included,
    // to `path`.
    static std::unique_ptr<RowsSaving> FromReview(const LogReview& review, uint64_t fromMs,
                                                  uint64_t toMs, const std::string& path,
                                                  const SaveRefusals& refusals,
                                                  FileCalls& calls = SystemFileCalls());
    // The rows of the logs at `logs` (a run's, in any order) placed from `fromMs` to `toMs`
    // (milliseconds since 1970 of the local time, as MsOfLocalTime counts them), both included:
    // the logs are read as the review reads them first, in the same slices.
    static std::unique_ptr<RowsSaving> FromLogs(const std::vector<std::string>& logs, int year,
                                                int64_t fromMs, int64_t toMs,
                                                const std::string& path,
                                                const SaveRefusals& refusals,
                                                FileCalls& calls = SystemFileCalls());
    ~RowsSaving();

    // Saves on for about `budgetMs` on `clock`: true once it has ended.
    bool SaveOn(Clock& clock, uint32_t budgetMs);
    bool Ended() const { return ended_; }
    // Ends it: the file at the path is left as it was.
    void Cancel();
    // How far it is, 0 to 1.
    double Fraction() const;
    // Once ended: "Saved 36,000 rows to NAME", with ", 2 damaged lines left out" where there were
    // any; or what went wrong, or "Saving NAME was cancelled".
    const std::string& Outcome() const { return outcome_; }
    const std::string& Path() const { return path_; }

  private:
    RowsSaving(const std::string& path, FileCalls& calls);
    void Fail(std::string why);
    void Begin(const LogReview& review, uint64_t fromMs, uint64_t toMs);
    void Flush();
    void Finish();

    std::string path_;
    FileCalls& calls_;
    std::unique_ptr<LogReview> own_;  // the logs read first, where it saves from a run's logs
    std::optional<int64_t> fromLocalMs_, toLocalMs_;
    std::optional<SpanRows> rows_;
    std::unique_ptr<ReplacingFile> file_;
    std::string out_;  // written a megabyte at a time
    bool ended_ = false;
    std::string outcome_;
};

}  // namespace quenlo
