#pragma once

// The functions of the G'MIC plug-in library (libkvgmic.so). The library links
// the interpreter and everything it pulls in, so the program opens it only when
// a filter first asks for it; a start that runs no filter loads none of it.
// Plain C names and types: the library is looked up by name with QLibrary.

#include <cstddef>

extern "C" {

// Receives a finished picture: planes of width × height × depth floats, one
// plane per channel. Called at most once, before kvgmic_run returns.
typedef void (*KvGmicTake)(void *context, const float *planes, unsigned width, unsigned height, unsigned depth,
                           unsigned channels);

// The interpreter's standard command library as text (valid for the process).
// 1 when the text was found.
typedef int (*KvGmicStdlibFn)(const char **text, size_t *size);

// Runs commands on a picture of width × height with channels planes; abort is
// polled by the interpreter. 1 when the run ended and take was called.
typedef int (*KvGmicRunFn)(const char *commands, const float *planes, unsigned width, unsigned height,
                           unsigned channels, bool *abort, KvGmicTake take, void *context);
}

#define KVGMIC_STDLIB_NAME "kvgmic_stdlib"
#define KVGMIC_RUN_NAME "kvgmic_run"
