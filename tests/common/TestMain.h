#pragma once

#include <QObject>

// Every test executable holds the test classes of one source folder. Each class
// registers itself here; the shared main() runs one class by name (as CTest does,
// one test per class) or all of them.
namespace vmctest {

using TestFactory = QObject *(*)();

int registerTestClass(const char *name, TestFactory factory);

} // namespace vmctest

#define VMC_TEST_CLASS(Cls)                                                                        \
    static const int vmcTestRegistration_##Cls =                                                   \
        ::vmctest::registerTestClass(#Cls, []() -> QObject * { return new Cls; });

// A test class that needs a real window (run under Xvfb, CTest label "xvfb").
#define VMC_XVFB_TEST_CLASS(Cls) VMC_TEST_CLASS(Cls)
