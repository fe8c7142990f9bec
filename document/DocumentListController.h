#pragma once

#include <QList>
#include <QObject>

class CDocumentController;
class CDocumentSaveController;
class IDocument;
class IDocumentListHost;
class IDocumentMessageHost;
class IDocumentOpenHost;
class IDocumentWindowHost;

// The open documents as a set: the document list QML shows, switching to
// another document and closing one with the unsaved question.
class CDocumentListController : public QObject
{
    Q_OBJECT

public:
    CDocumentListController(CDocumentController &documents, CDocumentSaveController &save,
                            IDocumentWindowHost &window, IDocumentMessageHost &messages, IDocumentOpenHost &open,
                            IDocumentListHost &list, QObject *parent = nullptr);

    // One row per open document: its name, path, restore mark and colour
    // space; the modified mark and channel name of the old rows stay.
    void updateDocumentListModel();
    void switchDocument(int index);
    // 0 closed, 1 the user cancelled, -1 the asked-for save failed, -2 no such document.
    int closeDocument(int index, bool switchToHome);
    // 0x4000 Yes, 0x10000 No, 0x400000 Cancel.
    int askSaveBeforeClose(int index);

    // ---- closing the window ----
    // The save question for the current document (named by its path); the
    // answer as QMessageBox::Yes, No or Cancel.
    int askSaveOnClose();
    // Every changed one of documents is asked about in turn, also after a
    // Cancel; false when one was cancelled or its save failed.
    bool offerToSaveAll(const QList<IDocument *> &documents);

private:
    CDocumentController &m_documents;
    CDocumentSaveController &m_save;
    IDocumentWindowHost &m_window;
    IDocumentMessageHost &m_messages;
    IDocumentOpenHost &m_open;
    IDocumentListHost &m_list;
};
