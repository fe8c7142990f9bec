// libFuzzer harness: a native archive opened with the program's object factory,
// so every kind's record loader is reached (see FuzzInputs.h).

#include "ProgramKinds.h"

#include "FuzzInputs.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vmcfuzz::start(&vmcfuzz::programKinds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vmcfuzz::loadArchive(data, size);
    return 0;
}
