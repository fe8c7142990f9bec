#pragma once

#include <functional>

// Runs work(0) … work(count - 1) on up to one thread per core (the calling
// thread among them) and returns when all are done. Threads of its own, so
// thread checkers see every hand-over.
void runInParallel(int count, const std::function<void(int)> &work);
