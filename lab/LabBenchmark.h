#pragma once
// shadow-lab --benchmark: per technique, the CPU time of the shadow pass and of the whole frame
// (to glFinish) per frame, and the GPU time of the shadow pass through timer queries where the
// context has them.

#include <cstdio>
#include <functional>

#include "lab/LabFrame.h"
#include "lab/ShadowPassTimer.h"

namespace lab {

struct BenchmarkRow {
    shadow::Technique technique;
    int frames;
    double shadowPassMs;  // CPU, mean per frame
    double frameMs;       // CPU until glFinish returned, mean per frame
    double gpuShadowMs;   // mean per frame; negative without timer queries
    int silhouetteEdges;  // of the last frame
};

// Renders frames frames with technique through render, which draws one frame (timing its
// shadow pass with timer) and returns its result.
BenchmarkRow benchmarkTechnique(shadow::Technique technique, int frames,
                                const std::function<FrameResult(shadow::Technique)>& render,
                                const ShadowPassTimer& timer);

void printBenchmarkRows(std::FILE* out, const BenchmarkRow* rows, int count, const char* countingPath);

} // namespace lab
