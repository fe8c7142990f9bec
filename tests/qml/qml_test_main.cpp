// The runner of the Qt Quick Tests; each test file is given with -input.
#include <QtQuickTest>

QUICK_TEST_MAIN(velmora_qml)
