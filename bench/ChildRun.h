#pragma once

// Runs one benchmark step in a child process of its own, so that the peak
// resident memory it reports is the step's own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

struct ChildFigures {
    bool succeeded = false;
    double seconds = 0;  // wall time, fork to exit
    long peakKiB = 0;    // the child's peak resident memory
};

// Runs step in a child process; a step that throws fails with its message.
template <typename Step>
ChildFigures RunInChild(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            step();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, elapsed.count(), usage.ru_maxrss};
}

// Runs step in a child process and prints one row: the label, the size of
// the input (so many units), the wall seconds and the peak KiB, in columns
// of the given widths. A step that fails ends the benchmark.
template <typename Step>
void PrintChildRow(const char* label, int labelWidth, unsigned long size, int sizeWidth,
                   const char* units, Step step)
{
    const ChildFigures figures = RunInChild(step);
    if (!figures.succeeded) {
        std::fprintf(stderr, "%s of %lu %s failed\n", label, size, units);
        std::exit(1);
    }
    std::printf("%-*s %*lu %10.2f %16ld\n", labelWidth, label, sizeWidth, size, figures.seconds,
                figures.peakKiB);
}
