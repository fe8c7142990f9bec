// libFuzzer harness of the formula library: the bytes as MathML text go to
// setText, are laid out and measured, drawn, written and read again. Writing
// must give text that reads back to itself, and nothing may crash or hang.
// Input that starts with byte 1 is instead a script of keys and commands for
// the editor core, each byte one step, 128 steps at most; after each of the
// first steps and every sixteenth one after them the formula must be readable
// and read back to itself. Every edit writes and reads the whole formula again,
// so a script's time grows with its length times the formula's size, and a
// script stops once its formula has grown past a budget.

#include <fmlcore/QFormulatorWidget.h>

#include "edit/EditorCore.h"
#include "model/Document.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

namespace {

void checkText(const QString &text)
{
    if (text.isEmpty())
        return;
    const fml::Document doc = fml::parseMathML(text);
    if (doc.error || fml::writeMathML(doc) != text) {
        std::fprintf(stderr, "edited: %s\nreread: %s\n", qPrintable(text), qPrintable(fml::writeMathML(doc)));
        std::abort();
    }
}

// Past this many characters of formula text a script takes no further step.
// Each edit copies, tidies, writes and reads the whole formula, so a script's
// time is about the sum of its formula's sizes over its steps, and a copy
// pasted back doubles the formula: a 200-byte script could double it up to
// the editor's cell limit (some 420 K characters) and spend 3 s an input
// without sanitizers, past the run's limit under them. Scripts look for
// crashes and for text that does not read back to itself, which small
// formulas show as well; the editor's behaviour at its cell limit is pinned by
// the formula library's test tablesUpToTheCellLimit. Over 545 inputs a long
// run kept, a script took without sanitizers 24 ms on average (268 at most)
// with a budget of 16 K characters, 17 ms (129) with 8 K and 2 ms (22) with
// 4 K. The step that adds a 99 x 99 matrix (some 6.7 K characters) is thus a
// script's last one.
constexpr int kScriptTextBudget = 4 * 1024;

// One byte, one step: the low five bits pick the step, the rest vary it.
void runScript(const uint8_t *data, size_t size)
{
    static const char *const commands[] = {"@fraction", "@sqrt", "@root", "@subsup", "@sup", "@presubsup",
                                           "@cm_matrix 2x2", "@cm_vector 2x1", "()", "<|>", "(", "| right",
                                           "@sum_uol", "@integral_ul", "@cm_limit1", "@cm_diff2", "@overbar",
                                           "@dtilde", "@rauslot", "@cm_plus2", "@cm_divide2", "@sin_apply",
                                           "@plus", "*", "@cm_matrix 99x99", "@bogus", "<mfrac><mi>a</mi></mfrac>",
                                           "<mi>x</mo>", "@scalarproduct_apply", "@longdiv", "[)", "@norm"};
    static const char16_t typed[] = u"x2+-=.()a7\u03B1\u221E\u00A0 \u4E2D1/^\uFFFF";
    fml::EditorCore core;
    QString clipboard;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        const int arg = b >> 5;
        switch (b & 31) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            // NUL is what a caller makes of a hex code it cannot read.
            core.insertText(b == 5 ? QString(QChar(0))
                                   : QString(QChar(ushort(typed[(b + i) % (sizeof(typed) / sizeof(typed[0]) - 1)]))));
            break;
        case 6: case 7:
            core.insertCommand(QString::fromLatin1(commands[(b >> 3) % (sizeof(commands) / sizeof(commands[0]))]));
            break;
        case 8: core.moveHorizontal(arg & 1 ? 1 : -1, arg & 2); break;
        case 9: core.moveToRowEnd(arg & 1 ? 1 : -1, arg & 2, arg & 4); break;
        case 10: core.nextSlot(arg & 1); break;
        case 11: core.backspace(); break;
        case 12: core.deleteForward(); break;
        case 13: core.undo(); break;
        case 14: core.redo(); break;
        case 15: core.selectAll(); break;
        case 16: core.insertTableRow(); break;
        case 17: core.insertTableColumn(); break;
        case 18: clipboard = core.copyText(); break;
        case 19: core.insertMathML(clipboard); break;
        case 20: core.stepOutOfFence(arg & 1 ? QStringLiteral(")") : QStringLiteral("|")); break;
        case 21: core.insertFraction(); break;
        case 22: core.clear(); break;
        case 23: core.setModified(arg & 1); break;
        case 24: core.clearUndoRedo(); break;
        case 25: core.deleteSelection(); break;
        case 26: core.clearSelection(); break;
        case 27: core.selectAtom(core.caret()); break;
        default: core.moveHorizontal(1, false); break;
        }
        // Past the first steps the formula is read back every sixteenth step
        // and at the end, the end being the last byte or the step that took
        // the text past its budget: writing and reading back a large one (a
        // 99 x 99 matrix is one step) after every step made a 400-byte script
        // outlast the run's limit.
        const bool last = i + 1 == size || core.text().size() > kScriptTextBudget;
        if (i < 32 || i % 16 == 15 || last)
            checkText(core.text());
        if (last)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0 && data[0] == 1) {
        runScript(data + 1, std::min<size_t>(size - 1, 128));
        return 0;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    static QFormulatorWidget *widget = new QFormulatorWidget;
    widget->setText(text);
    QSizeF drawSize;
    widget->getDrawSize(drawSize);
    if (!(drawSize.width() >= 1 && drawSize.height() >= 1))
        std::abort();
    static QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        widget->paintThis(&painter, QRectF(0, 0, 64, 32), false, false, false);
    }
    const fml::Document doc = fml::parseMathML(text);
    if (!doc.error) {
        const QString once = fml::writeMathML(doc);
        const fml::Document again = fml::parseMathML(once);
        if (again.error || fml::writeMathML(again) != once)
            std::abort();
    }
    return 0;
}
