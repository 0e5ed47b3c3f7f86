#pragma once

#include <chrono>
#include <functional>

namespace platform {

// Runs one request's work on a thread of its own. The body must never touch a widget;
// it reports back by posting a message. An exception escaping the body is swallowed
// (the body is expected to turn its own failures into its failure message).
void startWorker(std::function<void()> body);

// The process-wide abort flag: set when the program ends, read by long operations
// (the HTTP layer checks it while a transfer runs) so that workers end quickly.
void requestAbort();
bool abortRequested();

// Number of workers still running.
int runningWorkers();

// Waits until no worker runs or the time is up; true when none runs any more.
bool waitForWorkers(std::chrono::milliseconds timeout);

} // namespace platform
