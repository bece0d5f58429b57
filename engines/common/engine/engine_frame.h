// The frame every engine main follows: console, channels, parameter file turned report, marker, stop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel.h"
#include "channel_map.h"
#include "console.h"
#include "engine_error.h"
#include "memory_need.h"
#include "record_sink.h"
#include "reported_stop.h"
#include "run_files.h"
#include "work_files.h"

namespace kv {

// One engine run. Every engine's <name>_main.cpp holds its run and the program's main() (which
// stays in a main.cpp of its own only where a test calls the run), in one of two shapes.
//
// A free run: a function of the frame that reads, in this order, parameters -> checks -> files and
// memory declared -> report started -> data read -> compute -> report blocks -> result files ->
// marker, and a main that hands it to runEngine:
//
//   namespace kv {
//   namespace {
//   void run(EngineFrame& f) {
//     f.banner({kDorpeBanner[0], kDorpeBanner[1], kDorpeBanner[2]});
//     const Parameters q = readParameters(f);    // each record read and checked (parameter_checks.h)
//     f.declareInput("data file", q.dataFile);   // exists? never created
//     f.declareOutput("tree file", q.treeFile);  // not an input, a work file or another output
//     f.requireMemory(bytes, "the divisions of 500 objects by 40 variables");
//     f.startReport();                           // the report is started (it replaces the
//                                                // parameter file when the run ends)
//     ... read the data ...
//     const Result r = compute(...);             // pure kernels: numbers in, a result out
//     writeReport(f.both(), r);                  // the blocks of <name>_report.cpp
//     ... result files, each opened, written and closed ...
//     f.writeSuccessMarker();                    // last file step
//   }
//   }  // namespace
//   }  // namespace kv
//
//   int main() { return kv::runEngine(kv::kDorpeParameterFile, kv::run); }
//
// A clustering-frame engine (agglomerative clustering of a semimatrix): a ClusteringEngine that
// fills in the engine's own steps, and a main that hands it with its description to the frame,
// which owns the order of the run (clustering_frame.h):
//
//   int main() {
//     kv::Govir engine;
//     return kv::runClusteringEngine(kv::govirDescription(), engine);
//   }
//
// Channels are kept in a table by number, as the engines address them; a Channel& stays valid for
// the whole run (reopening a number reuses the same object).
//
// A user's files are never lost to a run:
//  - runEngine deletes the empty SUCCES.KV$ of an earlier run before anything else, and
//    startReport any other file of that name (unless it is an input of the run, which the
//    declarations refuse); a run that stops before its report keeps a file of that name that holds
//    something (the folder stays as the user left it), one that stops later leaves no marker;
//  - the declarations (declareInput, declareOutput, requireMemory) are checked when made, so an
//    engine that makes them before startReport stops with the parameter file untouched and
//    nothing written: a missing input is not created, a result never overwrites an input, a work
//    file of the suite or another result, and a run the memory cannot hold does not start;
//  - the report is written to a temporary file beside the parameter file ("<parameter
//    file>.report-<process id>") and renamed over it when the run ends (normally, or by a stop
//    that could still complete the report, which then ends with the stop's message); a report
//    that holds nothing never replaces it, nor does a killed run's, and the next run removes the
//    temporary files such runs left;
//  - a stopped run removes the results and work files it created and left empty, and the scratch
//    files it created (removeScratchFiles);
//  - openParameters stops a run whose report could not replace the parameter file, before the
//    run writes anything.
// An engine that declares nothing runs as before, without those checks.
class EngineFrame {
 public:
  // `consoleSink` replaces standard output (tests); it must outlive the frame.
  explicit EngineFrame(std::string parameterFileName, int parameterChannel = kParameterChannel,
                       RecordSink* consoleSink = nullptr);
  ~EngineFrame();
  EngineFrame(const EngineFrame&) = delete;
  EngineFrame& operator=(const EngineFrame&) = delete;

  // The banner: the given lines, then an empty line, to the window only.
  void banner(std::initializer_list<std::string_view> lines);

  // Opens the parameter file on its channel (kParameterChannel, or kAlternateParameterChannel),
  // for reading: a letter-case variant is found (resolveFileName); a missing file is an error and
  // is not created. Removes the report files that killed runs left beside it, except a file that a
  // record of it names (an input, whatever its name). A parameter file the report could not
  // replace (a file or a folder that may not be written) stops the run here.
  Channel& openParameters();
  Channel& parameters() { return channel(parameterChannel_); }
  // One file name: the next parameter record whole, without trailing blanks (never cut).
  std::string readFileName();
  // The files of the run, by role ("data file", "score file") and name as read from the parameter
  // file, and the memory its largest arrays need: each is checked at once and throws EngineError
  // (see RunFiles). The parameter file itself is declared by openParameters.
  void declareInput(std::string_view role, std::string_view name);
  // A result that does not exist yet is noted: a run that fails removes it again when it is left
  // empty (removeEmptyNewFiles).
  void declareOutput(std::string_view role, std::string_view name);
  // Stops the run ("not enough memory for <what>: 50.4 GB needed, 21.3 GB available") when
  // `bytes` exceeds the memory available (availableMemory). Call it before the arrays are
  // allocated or the data read.
  void requireMemory(std::uint64_t bytes, std::string_view what);

  // Starts the report: from here on report() writes to a new file that replaces the parameter
  // file when the run ends. Its first record is the first record of the report.
  void startReport();
  bool reportStarted() const { return reportStarted_; }

  // Where blocks go: the window only, the report only (after startReport), or both.
  RecordSink& console() { return *console_; }
  RecordSink& report();
  RecordSink& both();
  // A stop whose reason is the engine's own block: `block` writes it to the report and the window
  // (the window alone before startReport), then the run ends with ReportedStop, to which the
  // boundary adds no message.
  [[noreturn]] void stopWithBlock(const std::function<void(RecordSink&)>& block);
  // Warnings that the data may have been misread (rows that do not end at a line end, a counts
  // record that disagrees with the parameter file, values after the last row): shown in the window
  // at once, and kept for the report, whose last block they become (an empty line, then each
  // warning) when the run ends normally (writeSuccessMarker), so that the summary a front-end
  // shows carries them. A run that stops ends its report with the reason instead.
  RecordSink& dataWarnings() { return dataWarnings_; }

  // The channel table (numbers from channel_map.h). channel(n) exists even when closed. open()
  // reopens a channel's own file from its start; opening a number that is still open for another
  // file is a programming fault, asserted. A file open() creates is noted, as a declared result is.
  Channel& channel(int number) { return channels_[number]; }
  Channel& open(int number, std::string_view name);
  void close(int number, CloseMode mode = CloseMode::Keep);

  // The success marker: writes out every open channel (so a failed write is still reported as a
  // failure), puts the report in the parameter file's place (records written to the report
  // afterwards still reach it), then creates SUCCES.KV$ empty on channel 15 and closes it. Call
  // it as the last file step of a normal end (some engines finish one file after it).
  void writeSuccessMarker();
  bool marked() const { return marked_; }
  // Deletes what is left of the success marker when a run fails: any file of that name once the
  // report has started; before it, only one that holds nothing and that no record of the parameter
  // file names other than as a result (a file that holds something, or an input, is the user's).
  void removeMarkers();

  // The stop step: every channel closed, files kept; the report put in the parameter file's place
  // (when it holds nothing, the parameter file is kept; when it could not be written whole, the
  // parameter file is kept and the stop fails saying so); then the console line " STOP " followed by the stop message as a line of its own (the
  // engines pass " ", so the window ends with " STOP " and a blank line). runEngine calls it; an
  // engine does not.
  void stop(std::string_view message = " ");

  // The end of a run that failed, before the stop step: the reason ends a report that holds
  // something (an empty line, then each line of `reason` as the window shows it), so that a report
  // put in the parameter file's place says why the run ended there. A report that holds nothing,
  // or a parameter channel that cannot take more, is left as it is. runEngine calls it.
  void reportStopReason(std::string_view reason);
  // After the stop step of a run that failed: each scratch file of the run (a work file that its
  // engine writes and deletes, workFilesOfRun) that was not there when the frame was made and
  // that a channel of the run opened is removed, whatever it holds. runEngine calls it.
  void removeScratchFiles();
  // After the stop step of a run that failed: each file the run created (a declared result that
  // did not exist when it was declared, a file open() created) that is now an empty file is
  // removed, so that a stop leaves no empty file of its own behind. runEngine calls it.
  void removeEmptyNewFiles();

  // The temporary report file's name for a parameter file at `target` and a process id.
  static std::filesystem::path reportFilePath(const std::filesystem::path& target, long processId);

 private:
  // Throws EngineError when the report could not replace the parameter file (a file or a folder
  // that may not be written).
  void checkReportCanReplace() const;
  // Renames the report over the parameter file (once).
  void placeReport();
  // Removes the temporary report of a run that could not complete it; the parameter file stays.
  void discardReport();
  // Notes `path` as a file of the run when nothing is there yet (a link, even dangling, is the
  // user's).
  void noteIfNew(const std::filesystem::path& path);
  // Writes the kept data warnings at the end of the report (once); nothing when there are none.
  void reportDataWarnings();

  // Shows each warning in the window and keeps it for the report.
  class DataWarningSink final : public RecordSink {
   public:
    explicit DataWarningSink(EngineFrame& frame) : frame_(frame) {}
    void writeRecord(std::string_view line) override;
    std::vector<std::string> lines;
    bool reported = false;

   private:
    EngineFrame& frame_;
  };

  RunFiles runFiles_;
  // Declared results that did not exist when declared, and files open() created, by their path.
  std::vector<std::filesystem::path> newFiles_;
  // The scratch files of the run ("writes and deletes") that did not exist when the frame was made.
  std::vector<std::filesystem::path> absentScratchFiles_;
  // The file the report replaces (the parameter file, links followed) and the report being built.
  std::filesystem::path reportTarget_;
  std::filesystem::path reportFile_;
  bool reportPlaced_ = false;
  std::string parameterFileName_;
  int parameterChannel_;
  Console stdoutConsole_;
  RecordSink* console_;
  std::map<int, Channel> channels_;
  std::optional<BothSink> both_;
  DataWarningSink dataWarnings_{*this};
  bool reportStarted_ = false;
  bool marked_ = false;
  bool stopped_ = false;
};

// The engine boundary. Deletes an empty SUCCES.KV$ (any letter case) in the working directory, then
// runs `body` in a fresh frame with standard output as the console.
//  - normal return: the stop step, exit status 0 (the body created the marker, or chose not to);
//  - EngineError: its message (one console line per text line; none for a ReportedStop, whose
//    block the engine wrote to both already; an empty message of any other stop reads as an
//    internal fault, so that no stop leaves its report without a reason), the same lines at the
//    end of a started report (reportStopReason), then the stop step, then the scratch files and
//    the empty files it created removed (removeScratchFiles, removeEmptyNewFiles); no marker; exit
//    status 1. A marker the body wrote before the fault, or an earlier run left, is removed
//    (removeMarkers), since the run did not end normally;
//  - out of memory and other exceptions: the same, with a message saying so.
// Messages show control characters and stray bytes escaped (displayText).
int runEngine(std::string parameterFileName, const std::function<void(EngineFrame&)>& body);
int runEngine(std::string parameterFileName, int parameterChannel,
              const std::function<void(EngineFrame&)>& body, RecordSink* consoleSink = nullptr);

}  // namespace kv
