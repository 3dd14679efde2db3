#pragma once

#include "Targets.h"

/** Convolution: Quillmote's convolver, zita-convolver non-uniform and uniform, and the design's
    floor, for impulse responses of 1.62 s to 25 s; prints the table and records its targets. */
void runConvolutionSection (Targets& targets);

/** The whole processor: default settings and the longest Freeze, the share of each stage, silence
    after loud feedback, and the Freeze impulse rebuild; prints the tables and records targets. */
void runProcessorSection (Targets& targets);

/** Reading settings: host state and preset files of 1 MiB in the forms that cost a reader most,
    beside a plain one, and the same at 2 MiB; prints the table and records its target. */
void runStateReadingSection (Targets& targets);

/** The whole processor at its defaults prepared for blocks of 1 to 64 samples; prints its load and
    records targets for the smallest blocks. */
void runPreparedBlocksSection (Targets& targets);

/** Blocks paced in real time under a CPU load, with and without "Freeze Size" automation, and in
    child processes whose audio thread this process makes real-time from outside; prints the mean,
    p99, p99.9 and worst block time beside the period. */
void runRealTimeSection();

/** True when the arguments make this program a child of the real-time run. */
bool isOutsideRealTimeChild (int argc, char** argv);

/** A child of the real-time run: its rows for one block size, each audio thread made real-time by
    the parent; returns the exit code. */
int runOutsideRealTimeChild (char** argv);

/** An idle prepared processor under JUCE's blocking message loop beside the loop alone: the
    process's CPU time, voluntary context switches and timer ticks per second; records targets. */
void runIdleSection (Targets& targets);
