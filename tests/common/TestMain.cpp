#include "TestMain.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <sys/stat.h>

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

// A test binary started directly (not through CTest's wrapper, which does the
// same) gets private HOME, TMPDIR and XDG folders, removed again at exit, so a
// test never reads or writes the user's own settings and files.
class PrivateFolders
{
public:
    PrivateFolders()
    {
        if (std::getenv("VMC_TEST_PRIVATE_ROOT"))
            return; // the wrapper made them
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vmctest.XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make private test folders under %s\n", pattern.c_str());
            std::exit(2);
        }
        m_root = pattern;
        const std::pair<const char *, const char *> folders[] = {
            {"HOME", "/home"},          {"TMPDIR", "/tmp"},           {"XDG_CONFIG_HOME", "/config"},
            {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}, {"XDG_RUNTIME_DIR", "/runtime"},
        };
        for (const auto &folder : folders) {
            const std::string path = m_root + folder.second;
            mkdir(path.c_str(), 0700);
            setenv(folder.first, path.c_str(), 1);
        }
        setenv("VMC_TEST_PRIVATE_ROOT", m_root.c_str(), 1);
    }
    ~PrivateFolders() { remove(); }
    void remove()
    {
        if (!m_root.empty())
            QDir(QString::fromStdString(m_root)).removeRecursively();
        m_root.clear();
    }

private:
    std::string m_root;
};

} // namespace vmctest

// The ThreadSanitizer folder's Qt shim (tests/common/TsanQtSync.cpp), linked there only.
extern "C" void vmcTsanQtStart() __attribute__((weak));
// Defined true by a suite whose process ends right after its results (see
// tests/web/pages/QuickExit.cpp); nothing after that point is checked.
extern "C" const bool vmcTestQuickExit __attribute__((weak));

namespace {

int finish(int result, vmctest::PrivateFolders &folders)
{
    if (&vmcTestQuickExit && vmcTestQuickExit) {
        folders.remove();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(result);
    }
    return result;
}

} // namespace

// Usage: test_<suite> [--list] [Class [QTest arguments...]]
int main(int argc, char **argv)
{
    vmctest::PrivateFolders folders; // before Qt reads any of them
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("tarnwick"));
    app.setApplicationName(QStringLiteral("velmoracode-tests"));
    if (vmcTsanQtStart)
        vmcTsanQtStart();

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
        int result = 0;
        {
            std::unique_ptr<QObject> test(it->second());
            result = QTest::qExec(test.get(), argc - 1, argv + 1);
        }
        return finish(result, folders);
    }

    int failed = 0;
    for (const auto &entry : classes) {
        std::unique_ptr<QObject> test(entry.second());
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
    }
    return finish(failed, folders);
}
