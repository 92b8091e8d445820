// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class WindowPort;

// Runs a piece of a worker thread's work. An exception that leaves it ends that piece there and
// is reported as a line of the run log (on stderr too when there is no window); it never leaves
// the thread, where it would end the whole program.
void runGuarded(WindowPort *window, const std::function<void()> &work) noexcept;
