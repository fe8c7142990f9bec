#include "TestMain.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace vmctest {

static std::map<std::string, TestFactory> &registry()
{
    static std::map<std::string, TestFactory> classes;
    return classes;
}

int registerTestClass(const char *name, TestFactory factory)
{
    registry()[name] = factory;
    return 0;
}

} // namespace vmctest

// Usage: test_<suite> [--list] [Class [QTest arguments...]]
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("tarnwick"));
    app.setApplicationName(QStringLiteral("velmoracode-tests"));

    auto &classes = vmctest::registry();
    if (argc > 1 && std::string(argv[1]) == "--list") {
        for (const auto &entry : classes)
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }

    if (argc > 1 && argv[1][0] != '-') {
        auto it = classes.find(argv[1]);
        if (it == classes.end()) {
            std::fprintf(stderr, "unknown test class %s\n", argv[1]);
            return 2;
        }
        // QTest sees the program name followed by its own arguments.
        argv[1] = argv[0];
        std::unique_ptr<QObject> test(it->second());
        return QTest::qExec(test.get(), argc - 1, argv + 1);
    }

    int failed = 0;
    for (const auto &entry : classes) {
        std::unique_ptr<QObject> test(entry.second());
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
