#!/usr/bin/env python3
"""The text check on a small tree it writes: it names an undo step key and a
key read without a default that the English language file lacks, and nothing
else: not a key the file names, a key read with a default, nor a key handed
to a message helper with its own text. A settings row's title and options
count too."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(SOURCE, "tools", "check-texts.py")

TRANSLATIONS = """<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="en_US"><context><name>brumelle</name>
<message><source>IDS_NAMED_STEP</source><translation>Named</translation></message>
</context></TS>
"""
SOURCE_FILE = """namespace {
constexpr char kStepText[] = "IDS_UNNAMED_STEP";
}
CStep::CStep() { setText(QStringLiteral("IDS_NAMED_STEP")); }
void CStep::later()
{
    pushCommand(new CRowsCommand(this, QStringLiteral("IDS_OTHER_STEP")));
    box(getString(QStringLiteral("IDS_WITH_DEFAULT"), QStringLiteral("Fine")));
    box(translate(QStringLiteral("IDS_BARE_TEXT"), QString()));
    box(dropText("IDS_HELPER_DEFAULT", "Given"));
    rows.append(GetSettingJsonComboBox(QStringLiteral("idKind"), QStringLiteral("IDS_ROW_TITLE"), 0,
                                       QStringList(), {QStringLiteral("IDS_ROW_OPTION")}));
}
"""
QML_FILE = """Item { property string t: Tr.s("IDS_QML_EMPTY", "") + Tr.s("IDS_QML_GIVEN", "Given") }
"""


def main():
    with tempfile.TemporaryDirectory() as root:
        for rel, text in (("resources/language/translator_enu.ts", TRANSLATIONS),
                          ("thing/Step.cpp", SOURCE_FILE), ("resources/qml/Page.qml", QML_FILE)):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(text)
        run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True, check=False)
    tail = " has no English text in resources/language/translator_enu.ts"
    expected = [
        "thing/Step.cpp: text read without a default IDS_BARE_TEXT" + tail,
        "thing/Step.cpp: undo step text IDS_OTHER_STEP" + tail,
        "resources/qml/Page.qml: text read without a default IDS_QML_EMPTY" + tail,
        "thing/Step.cpp: settings row text IDS_ROW_OPTION" + tail,
        "thing/Step.cpp: settings row text IDS_ROW_TITLE" + tail,
        "thing/Step.cpp: undo step text IDS_UNNAMED_STEP" + tail,
    ]
    faults = run.stdout.splitlines()
    if run.returncode != 1 or faults != expected:
        print(f"exit code {run.returncode}; faults named:\n  " + "\n  ".join(faults)
              + "\nexpected:\n  " + "\n  ".join(expected))
        print(run.stderr, end="")
        return 1
    print("the check names the six keys without English text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
