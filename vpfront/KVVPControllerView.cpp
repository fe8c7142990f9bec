// CKVVPController: the program text view and the Scratch 3 export.

#include "vpfront/KVVPController.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/ProgramHost.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QBuffer>
#include <QDataStream>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Both codes go to the page's exportProgram. The text code is also put to a selected object
// through GetAttribute, in the same stream layout, so one request serves either answerer.
constexpr int kProgramText = 2803;
constexpr int kScratchFile = 2807;

QString say(const char *key, const char *fallback)
{
    const QString text = QString::fromLatin1(fallback);
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(QString::fromLatin1(key), text) : text;
}

} // namespace

// Request and answer share one buffer. The request is written and rewound, and the result is the
// first string found at offset 0 afterwards, so whoever answers must leave its text there. No
// document, no page, a refusal and an unreadable answer all give an empty string.
QString CKVVPController::programText()
{
    IKvPage *page = currentDocument() ? currentPage() : nullptr;
    if (!page)
        return QString();
    IProgramHost *w = window();
    CKVRootObject *object = w ? w->getSelectedObject() : nullptr;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << QStringLiteral("python") << QString();
    buffer.seek(0);
    // An object that gives no text of its own is shown through its page,
    // which writes the page's and every object's program.
    bool answered = object && object->GetAttribute(kProgramText, stream);
    if (!answered) {
        // The object may have moved, overwritten or failed the stream before refusing, so the
        // bytes, position and status are all reset and the request is written again for the page.
        bytes.clear();
        buffer.seek(0);
        stream.resetStatus();
        stream << QStringLiteral("python") << QString();
        buffer.seek(0);
        answered = page->exportProgram(kProgramText, stream);
    }
    if (!answered)
        return QString();
    buffer.seek(0);
    // A QDataStream keeps its first error. One left over from reading the request would make the
    // check below throw away a good text.
    stream.resetStatus();
    QString text;
    stream >> text;
    return stream.status() == QDataStream::Ok ? text : QString();
}

// The text is a snapshot taken here and does not follow later edits. The caller deletes the
// dialog, and gets null when there is no current page.
QDialog *CKVVPController::createProgramView(QWidget *parent)
{
    if (!(currentDocument() && currentPage()))
        return nullptr;
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("programView"));
    auto *row = new QHBoxLayout(dialog);
    auto *column = new QVBoxLayout;
    row->addLayout(column);
    auto *text = new QTextEdit(dialog);
    text->setReadOnly(true);
    text->setPlainText(programText());
    column->addWidget(text);
    auto *button = new QPushButton(say("IDS_VP_EXPORT_TO_SCRATCH", "Export To Scratch"), dialog);
    button->setObjectName(QStringLiteral("exportButton"));
    button->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    // The run state is sampled once, when the dialog is built.
    button->setEnabled(!vpRunning());
    connect(button, &QPushButton::clicked, this, &CKVVPController::exportSB3);
    column->addWidget(button);
    dialog->resize(800, 800);
    dialog->setModal(true);
    return dialog;
}

void CKVVPController::viewProgram()
{
    IProgramHost *w = window();
    QDialog *dialog = createProgramView(w ? w->windowWidget() : nullptr);
    if (!dialog)
        return;
    // exec() blocks in its own event loop, and a click on the export button is handled inside it,
    // so the dialog can be deleted as soon as it returns.
    dialog->exec();
    delete dialog;
}

void CKVVPController::exportSB3()
{
    IProgramHost *w = window();
    if (!w)
        return;
    const QString path = w->chooseFileName(true, say("IDS_FILE_SAVE", "Save"), w->curDirectory(),
                                           QStringLiteral("scratch 3 file (*.sb3)"));
    // A cancelled dialog ends quietly. The result of exportProgramTo is not needed here, since it
    // reports a failed export itself.
    if (path.isEmpty())
        return;
    exportProgramTo(path);
}

// Here the stream carries just the target path to the page, and nothing is read back; success is
// the returned bool. Without a page it returns false with no log entry or message box.
bool CKVVPController::exportProgramTo(const QString &path)
{
    IKvPage *page = currentDocument() ? currentPage() : nullptr;
    if (!page)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << path;
    buffer.seek(0);
    const bool written = page->exportProgram(kScratchFile, stream);
    if (!written) {
        writeLog(QStringLiteral("the Scratch export to %1 failed").arg(path));
        if (IProgramHost *w = window())
            w->showMsgBox(say("IDS_MSGBOX_WARN_TITLE", "warning"),
                          say("IDS_VP_EXPORT_SCRATCH_FAILED", "The Scratch file could not be written."), 1, 4);
    }
    return written;
}
