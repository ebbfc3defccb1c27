/*
 * Averages the timings of one technique over a run of frames and prints such rows as a table. The
 * render callback has to time its shadow pass with the same timer that is read here after each
 * frame. A missing GPU reading travels as -1 through the sums and the row, and ends as "n/a" in
 * the table.
 */
#include "lab/LabBenchmark.h"

#include <chrono>

#include "glext/GlExtensions.h"
#include "lab/Overlay.h"

namespace lab {

BenchmarkRow benchmarkTechnique(shadow::Technique technique, int frames,
                                const std::function<FrameResult(shadow::Technique)>& render,
                                const ShadowPassTimer& timer) {
    BenchmarkRow row{technique, frames, 0, 0, 0, 0};
    double gpuNs = 0;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const FrameResult result = render(technique);
        // Waits for GL to execute the frame, so that frameMs covers the drawing and not just the
        // issuing of calls.
        glFinish();
        row.frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        row.shadowPassMs += result.shadowPassSeconds * 1000;
        const double ns = timer.lastNanoseconds();
        // The -1 sticks: readings of 5, -1 and 7 leave -1, since a mean over only some frames
        // would mislead.
        gpuNs = ns < 0 || gpuNs < 0 ? -1 : gpuNs + ns;
        row.silhouetteEdges = result.report.silhouetteEdges;
    }
    // The sums become means here, so frames must be at least 1.
    row.shadowPassMs /= frames;
    row.frameMs /= frames;
    row.gpuShadowMs = gpuNs < 0 ? -1 : gpuNs / 1e6 / frames;
    return row;
}

void printBenchmarkRows(std::FILE* out, const BenchmarkRow* rows, int count, const char* countingPath) {
    std::fprintf(out, "stencil: %s\n", countingPath);
    std::fprintf(out, "%-10s %8s %16s %16s %16s %18s\n", "technique", "frames", "shadow pass ms",
                 "frame ms", "GPU shadow ms", "silhouette edges");
    for (int i = 0; i < count; ++i) {
        const BenchmarkRow& r = rows[i];
        char gpu[32];
        if (r.gpuShadowMs < 0)
            std::snprintf(gpu, sizeof gpu, "n/a");
        else
            std::snprintf(gpu, sizeof gpu, "%.3f", r.gpuShadowMs);
        std::fprintf(out, "%-10s %8d %16.3f %16.3f %16s %18d\n", techniqueName(r.technique), r.frames,
                     r.shadowPassMs, r.frameMs, gpu, r.silhouetteEdges);
    }
}

} // namespace lab
