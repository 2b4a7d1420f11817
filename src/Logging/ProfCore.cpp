/*
 * Measures how long named stretches of code take and how often they run, and prints the totals
 * through the log. A timer owned by the caller holds the starting counter and a sample number;
 * stopping it passes both to ProfAddSample, which adds to the shared table. The dump reads that
 * table with atomic loads, so timers may keep running on other threads meanwhile.
 */
#include "Logging/Logging.h"

#include "Platform/Platform.h"

namespace {

constexpr const char* sgszSourceFile = "Logging\\ProfCore";

/* The sample number is the index here; the leading dashes show nesting in
 * the dump. The samples carry no lock: updates are atomic adds, so
 * concurrent updates of one sample all count. */
PROF_SAMPLE_STRUCT sgtProfSamples[NUM_PROF_SAMPLES] = {
    {"Sample", 0, 0},
    {"Server Loop", 0, 0},
    {"Server Display", 0, 0},
    {"Srv Process All Games", 0, 0},
    {"-Srv Process Game", 0, 0},
    {"-Srv Update Clients", 0, 0},
    {"--Srv Process Units", 0, 0},
    {"---Srv Player Do Mode", 0, 0},
    {"---Srv Monster Do Mode", 0, 0},
    {"----Srv Monster Awake", 0, 0},
    {"----Srv Monster Run AI", 0, 0},
    {"---Com Stats Calc All Outer", 0, 0},
    {"----Com Stats Calc All Inner", 0, 0},
    {"----Com Stats Calc All Test", 0, 0},
    {"Srv Send All Msgs", 0, 0},
    {"-Srv Send Client Packets", 0, 0},
    {"Srv Process Msgs", 0, 0},
    {"-Process Sys Message", 0, 0},
    {"--Srv Join Game", 0, 0},
    {"-Process Client Message", 0, 0},
    {"--Srv Player Process Msg", 0, 0},
    {"Com Find Path", 0, 0},
    {"Com Path Step", 0, 0},
};

}  // namespace

extern "C" {

void ProfAddSample(int32_t nSample, uint64_t qwStart) {
    if (nSample < 0 || nSample >= NUM_PROF_SAMPLES) {
        return;
    }
    // Unsigned subtraction gives the right span even across a counter wrap: start 2^64 - 10 and
    // now 5 yield 15.
    uint64_t qwTicks = PlatformQueryPerformanceCounter() - qwStart;
    PROF_SAMPLE_STRUCT* ptSample = &sgtProfSamples[nSample];
    // Two separate atomic adds: a concurrent dump may see the new ticks with the old count.
    __atomic_fetch_add(&ptSample->qwTicks, qwTicks, __ATOMIC_RELAXED);
    __atomic_fetch_add(&ptSample->dwCount, 1u, __ATOMIC_RELAXED);
}

void ProfDump(void) {
    if (!LogGetFile()) {
        return;
    }
    uint64_t qwFrequency = PlatformQueryPerformanceFrequency();
    // TIME divided by this frequency gives seconds: 5,000,000 ticks at 10,000,000 are 0.5 s.
    LogWrite(1, 2, 1, 0x80000, sgszSourceFile, __LINE__, "PROFILING DUMP FREQUENCY %d:\n",
             static_cast<int32_t>(static_cast<uint32_t>(qwFrequency)));
    for (const PROF_SAMPLE_STRUCT& tSample : sgtProfSamples) {
        uint64_t qwTicks = __atomic_load_n(&tSample.qwTicks, __ATOMIC_RELAXED);
        uint32_t dwCount = __atomic_load_n(&tSample.dwCount, __ATOMIC_RELAXED);
        /* The dump shows the low 32 bits of the ticks, as a signed number. */
        LogWrite(1, 2, 1, 0x80000, sgszSourceFile, __LINE__, "FUNCTION: %30s, TIME %12d, COUNT %5d",
                 tSample.szName, static_cast<int32_t>(static_cast<uint32_t>(qwTicks)),
                 static_cast<int32_t>(dwCount));
    }
}

// The reset runs even if no log is open and ProfDump printed nothing; sample names stay.
void ProfDumpAndReset(void) {
    ProfDump();
    for (PROF_SAMPLE_STRUCT& tSample : sgtProfSamples) {
        __atomic_store_n(&tSample.qwTicks, 0, __ATOMIC_RELAXED);
        __atomic_store_n(&tSample.dwCount, 0, __ATOMIC_RELAXED);
    }
}

void ProfTimerStart(PROF_TIMER_STRUCT* ptTimer, int32_t nSample) {
    ptTimer->qwStart = PlatformQueryPerformanceCounter();
    ptTimer->nSample = nSample;
}

// The timer is left unchanged, so a second stop without a new start counts again from the same
// start.
void ProfTimerStop(PROF_TIMER_STRUCT* ptTimer) { ProfAddSample(ptTimer->nSample, ptTimer->qwStart); }

}  // extern "C"
