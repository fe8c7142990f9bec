/*
 * Nearly everything asked of this fake is appended to calls as a short word, so a test can compare
 * the order of a switch or a close. Indexes refer to the framework's own document list, while
 * current says which of those documents is shown. The two steps that move current, makeViewCurrent
 * and showNextDocumentView, also pass it on to the framework, so both agree afterwards.
 */
#pragma once

// The window's side of switching and closing documents for the tests: the
// framework's documents stand for the views, in their order.

#include "document/DocumentListHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QStringList>

class FakeDocumentListHost : public IDocumentListHost
{
public:
    explicit FakeDocumentListHost(IFramework *framework)
        : m_framework(framework)
    {
    }

    // Gives -1 when current is not in the list, as with the initial null.
    int currentDocumentIndex() override { return m_framework->documents().indexOf(current); }
    void leaveMaskEditing() override { calls << QStringLiteral("mask"); }
    void makeViewCurrent(int index) override
    {
        calls << QStringLiteral("current:%1").arg(index);
        // An index outside the list yields null, which clears current and is passed on as such.
        current = m_framework->documents().value(index);
        m_framework->setCurrentDocument(current);
    }
    void restoreViewState() override { calls << QStringLiteral("viewState"); }
    void resumeDrawingTools() override { calls << QStringLiteral("drawingTools"); }
    void showPageInView(IKvPage *) override { calls << QStringLiteral("page"); }
    void updateViewInfoLabel() override { calls << QStringLiteral("label"); }
    void upOriginalThumbnail() override { calls << QStringLiteral("thumbnail"); }
    void resumeSliceTool() override { calls << QStringLiteral("slice"); }
    void prepareClose(int index) override { calls << QStringLiteral("prepare:%1").arg(index); }
    void setSavePromptShowing(bool showing) override
    {
        calls << (showing ? QStringLiteral("prompt") : QStringLiteral("prompt-off"));
    }
    void forgetDocumentObjects(IDocument *) override { calls << QStringLiteral("forget"); }
    bool detachDocumentView(int index) override
    {
        calls << QStringLiteral("detach:%1").arg(index);
        // Tells whether the detached view was the shown one; current itself stays unchanged.
        return m_framework->documents().value(index) == current;
    }
    void showNextDocumentView(int index) override
    {
        calls << QStringLiteral("next:%1").arg(index);
        // The closing document is still in the framework's list here.
        QList<IDocument *> rest = m_framework->documents();
        rest.removeAll(current);
        // With A, B, C open and B closing at index 1, rest is A, C and C takes over. Closing C at
        // index 2 runs past the end, so A is chosen. An empty rest gives null.
        current = rest.value(index < rest.size() ? index : 0);
        m_framework->setCurrentDocument(current);
    }
    void hideAllViews() override { calls << QStringLiteral("hideAll"); }
    void programDocumentClosed(IDocument *) override { calls << QStringLiteral("programs"); }

    IDocument *current = nullptr;
    QStringList calls;

private:
    IFramework *m_framework;
};
