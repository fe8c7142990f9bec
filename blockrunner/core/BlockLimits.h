#pragma once

#include "blockrunner/core/BlockRuns.h"
#include "blockrunner/core/BlockScheduler.h"

// The bounds an engine keeps an untrusted program in. CBlockrunner carries them
// under its own name (CBlockrunner::kMaxBlocks, …).
struct CBlockLimits
{
    static constexpr int kMaxProgramBytes = 32 * 1024 * 1024;
    static constexpr int kMaxBlocks = 100000;
    // The program text one script or walk writes at the most.
    static constexpr int kMaxProgramText = 1024 * 1024;
    static constexpr int kMaxNesting = CBlockRuns::kMaxNesting;
    // Calls nested deeper than this on one track end it.
    static constexpr int kMaxCallDepth = 16;
    static constexpr int kRunBudget = CBlockRuns::kRunBudget;
    static constexpr int kTurnMs = CBlockScheduler::kTurnMs;
    // The time one turn of a track may take before it gives the thread back
    // (kTurnMs unless changed). Tests of a program's structure widen it, so that a
    // slow machine does not end their turns early.
    static int turnMs() { return CBlockScheduler::turnMs(); }
    static void setTurnMs(int ms) { CBlockScheduler::setTurnMs(ms); }
};
