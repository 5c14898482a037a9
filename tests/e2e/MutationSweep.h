// The mutation sweep: seeded mutations of small real files (byte flips,
// truncations, broken lengths and cross-references, object streams, deep
// nesting, huge numbers, dangling references, swapped filters, revisions
// appended that replace an object badly, names holding escaped bytes,
// content streams that stop decoding partway, sizes and object numbers no
// object can have, hostile predictors), each taken through what a
// user does with a file in fresh plughost processes under a time and memory
// limit, and judged: no signal, no hang, memory bounded, the input left as
// it was, and a save that either fails with a message (leaving its target
// as it was) or writes a file qpdf accepts holding every page other readers
// find in the input (and, where the damage calls for it, their text; a file
// they open opens).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One mutant of a source file: its bytes and what was done to them, with
// the judges that only some kinds of damage call for.
struct Mutant {
  std::string what;
  std::string bytes;
  // The saves must keep the text other readers read in the input (names
  // escaped, a content that stops decoding partway).
  bool keepsReadersText = false;
  // The host must open the file where other readers find its pages (numbers
  // no object can have).
  bool opensWhereReadersDo = false;
  // A tighter limit of memory than the sweep's (a hostile predictor: the
  // host decodes at most 256 MB of a stream), 0 for none.
  long kilobytes = 0;
};

// The mutant of `source` that `seed` gives: the same seed, the same mutant.
Mutant MutateFile(const std::string& source, uint64_t seed);

// One program run under the sweep's limits.
struct LimitedRun {
  int exitCode = -1;  // -1 when it did not end by itself
  int signal = 0;     // the signal that ended it, 0 none
  bool timedOut = false;
  long peakKilobytes = 0;
  double cpuSeconds = 0;  // user and system: a run that hangs busy from one that waits (or a stalled machine)
  std::string out, err;
};

struct SweepLimits {
  int seconds = 60;                        // a run still going then hangs
  long kilobytes = 1536L * 1024;           // peak resident memory allowed
  long addressSpaceKilobytes = 6L << 20;   // where the system stops a run that grows on (kept above the peak allowed)
};

// Runs the program (argv[0] a path) in a process group of its own, with
// standard input from /dev/null and the variables ("NAME=VALUE") added to
// the environment; a run past the time limit is killed with its group.
LimitedRun RunLimited(const std::vector<std::string>& argv, const SweepLimits& limits,
                      const std::vector<std::string>& environment = {});

// What the sweep runs and where.
struct SweepSetup {
  std::string plughost;  // the program
  std::string plugins;   // its plug-in folder
  std::string profile;   // the PDF Profile a preflight checks against
  std::string work;      // a folder of the sweep's own, emptied for each mutant
  SweepLimits limits;
};

// The pages other readers find in a file: those poppler reads, else qpdf's
// count; -1 when neither reads it.
int ReadersPages(const std::string& path);
// The pages qpdf finds in the page tree, -1 when it cannot read the file.
int QpdfPages(const std::string& path);
// The pages other readers find in a file once a revision is appended to
// it: poppler reads a linearized file's pages through its hints, which an
// appended revision voids, and then walks the page tree, where it refuses a
// page it took before (one whose contents name no object).
int ReadersPagesOnceUpdated(const std::string& path);

// The text other readers read in a file (poppler), white space left out;
// of a linearized file as once a revision is appended to it (see
// ReadersPagesOnceUpdated) when `onceUpdated`.
std::string ReadersText(const std::string& path, bool onceUpdated = false);

// Takes one mutant through open, preflight, a whole save to a new file, and
// an edit (a rectangle drawn) saved in place, each in a fresh plughost
// process; answers what went wrong, one line each (nothing: all sound).
std::vector<std::string> SweepMutant(const SweepSetup& setup, const Mutant& mutant);
std::vector<std::string> SweepMutant(const SweepSetup& setup, const std::string& mutantBytes);

// The judges SweepMutant applies, each adding what it finds to `faults`
// (`step` names the run in the lines).
void JudgeRun(const std::string& step, const LimitedRun& run, const SweepLimits& limits,
              std::vector<std::string>& faults);
void JudgeUnchanged(const std::string& step, const std::string& path, const std::string& before,
                    std::vector<std::string>& faults);
// A save to `target`: a success wrote a file qpdf accepts (only reads,
// where it did not accept the input) with at least `pages` pages (-1: not
// known, not judged); a failure said why and left the target as it was
// (`before`: its bytes then, empty for none).
void JudgeSave(const std::string& step, const LimitedRun& run, const std::string& target, const std::string& before,
               int pages, bool inputAccepted, std::vector<std::string>& faults);
// A save that succeeded kept every character of the text other readers read
// in the input (`text`, from ReadersText).
void JudgeReadersText(const std::string& step, const LimitedRun& run, const std::string& target, const std::string& text,
                      bool onceUpdated, std::vector<std::string>& faults);
// A file other readers find `pages` pages in (more than none) opened.
void JudgeOpens(const std::string& step, const LimitedRun& run, int pages, std::vector<std::string>& faults);
