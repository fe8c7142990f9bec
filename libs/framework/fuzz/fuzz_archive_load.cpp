// libFuzzer harness: IDocument::load on the bytes of a native archive, with the
// framework's picture kind only (see FuzzInputs.h).

#include "FuzzInputs.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vmcfuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vmcfuzz::loadArchive(data, size);
    return 0;
}
