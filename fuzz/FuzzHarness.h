/*
 * What every fuzz target shares: the data set mounted as a data folder with a
 * private scratch folder above it, and a way to run one input that tells a
 * broken data file apart from a fault.
 *
 * A broken data file ends the process with a fatal data-file error or with
 * one of the readers' own fatal assertions about the file ("*data ==
 * SYM_EOL" and the like). That is the library's own answer, not a
 * fault, but ending the process would end the fuzzer too. So RunInput
 * installs a report hook that turns a fatal report into a C++ exception;
 * the exception unwinds back to RunInput (running the destructors of the
 * frames it leaves), which then releases what the input left behind:
 *
 *  - the locks the input entered and did not leave,
 *  - the data files it opened and did not close,
 *  - the target's own cleanup (freeing the table being loaded),
 *  - every memory block the input allocated through Tovik and did not free.
 *
 * For the last three the harness stands between the library and the
 * platform layer: it defines the Tovik memory and file operations and the
 * platform lock operations itself, passes each call on to the platform
 * library's own (dlsym RTLD_NEXT) and notes what is live. Live Tovik blocks
 * are always reachable from the allocator's own lists, so the leak
 * sanitizer never sees them; the harness checks them instead: after an
 * input that ended normally, any block the input allocated and did not
 * free, any file left open and any lock left entered is a finding.
 *
 * Then the report is judged. A fatal data-file error, or a fatal assertion
 * whose text is one of the readers' stated checks of file content, is
 * expected. Anything else (an allocation that failed, the allocator's own
 * checks, a fatal error message) aborts with the report, which libFuzzer
 * records as a crash with its input. A few reports are known findings that
 * are being fixed elsewhere; they are printed once and let pass, unless
 * QUORL_FUZZ_STRICT=1 is set.
 *
 * Environment:
 *   QUORL_FUZZ_DATA     the generated data set (default: the build's)
 *   QUORL_FUZZ_VERBOSE  1 prints every fatal report the harness catches
 *   QUORL_FUZZ_STRICT   1 turns the known findings into crashes
 *   QUORL_FUZZ_SEEDS_OUT a folder: the target writes its seed corpus there
 *                       from the data set and exits (see WriteSeed)
 */
#ifndef QUORL_FUZZ_FUZZHARNESS_H
#define QUORL_FUZZ_FUZZHARNESS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzzharness {

/* Mounts the data set and the scratch folder and installs the report hook.
 * Call once from LLVMFuzzerInitialize. */
void Init();

/* The data set folder (host path). */
const std::string& DataDir();

/* Writes bytes to a game path ("DATA\\GLOBAL\\EXCEL\\levels.txt") in the
 * scratch folder, which is mounted above the data set, so the next read of
 * that path sees them. RemoveScratchFile uncovers the data set's file again. */
void WriteScratchFile(const char* szGamePath, const uint8_t* pData, size_t nSize);
void RemoveScratchFile(const char* szGamePath);

/* The bytes of a data set file by game path; empty when missing. */
std::vector<uint8_t> ReadDataFile(const char* szGamePath);

/* Runs one input. fnRun does the work, including freeing what it loaded;
 * fnCleanup frees what a fatal report may have left half loaded (it must
 * cope with any state fnRun can stop in) and is called only after one.
 * Returns true when fnRun ended normally, false after an expected fatal
 * report; aborts on a finding. */
bool RunInput(const std::function<void()>& fnRun, const std::function<void()>& fnCleanup);

/* The text of the fatal report that ended the last RunInput early; empty
 * after a normal end. */
const std::string& LastFatalText();

/* A target check that failed on a known finding (szWhat names it): prints
 * it once and returns true, so the target lets it pass; returns false
 * under QUORL_FUZZ_STRICT=1, and the target reports a finding. */
bool LetKnownFindingPass(const char* szWhat);

/* A target check that failed: prints the message and aborts. */
[[noreturn]] void Finding(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

/* In seed mode (QUORL_FUZZ_SEEDS_OUT set), writes one seed file; returns
 * whether seed mode is on. Targets write their seeds from Init's caller and
 * then call FinishSeeds, which exits. */
bool SeedMode();
void WriteSeed(const std::string& sName, const std::vector<uint8_t>& vBytes);
[[noreturn]] void FinishSeeds();

}  // namespace fuzzharness

#endif
