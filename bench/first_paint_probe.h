#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace Bench {

// Nanoseconds on CLOCK_MONOTONIC, the clock every process on the machine shares, so a parent can
// subtract the moment it started a child from a moment the child reports.
std::int64_t MonotonicNs();

// Call first thing in main(), before any QApplication exists. When the application object is made,
// a filter goes onto it that waits for the first paint of the top-level widget with that object
// name, and runs then from the event loop, once that paint and the rest of its update have
// finished. Nothing in the program needs to know.
void AfterFirstPaint(const QString& windowName, std::function<void()> then);

// AfterFirstPaint that prints
//     first_paint_ns=<MonotonicNs at the paint> main_ns=<MonotonicNs at this call>
// on stdout and ends the event loop with exit code 0; the process then shuts down as it normally
// would.
void QuitAfterFirstPaint(const QString& windowName);

} // namespace Bench
