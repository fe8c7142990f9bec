// What the ThreadSanitizer shim's files (TsanQtSync.cpp, TsanQtLibs.cpp) share:
// the tool's calls they make and the lookup of Qt's own definition of a
// function they define under its exported name. TSan folder only.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>

// The tool's annotations that leave a thread's reads and writes unchecked.
extern "C" void AnnotateIgnoreReadsBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, std::size_t),
                                                         void (*free_hook)(const volatile void *));

class QObject;

// A disconnect of the sender's connections is about to be made
// (TsanQtSync.cpp): an emission on another thread may free them.
void vmcTsanDisconnecting(const QObject *sender);

namespace vmctsan {

// Qt's definition of a symbol the shim takes the place of; a missing one ends
// the process, as a shim that forwards nowhere would hide every call.
template <typename Fn>
Fn qt(const char *mangled)
{
    void *fn = dlvsym(RTLD_NEXT, mangled, "Qt_5");
    if (!fn)
        fn = dlsym(RTLD_NEXT, mangled);
    if (!fn)
        std::abort();
    return reinterpret_cast<Fn>(fn);
}

} // namespace vmctsan
