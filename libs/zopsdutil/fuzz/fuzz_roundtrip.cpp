// libFuzzer harness: see FuzzBodies.h for what one input exercises.
#include "FuzzBodies.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return zopsdfuzz::roundTrip(data, size);
}
