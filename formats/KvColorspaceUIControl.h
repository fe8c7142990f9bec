#pragma once

#include <QObject>

class IKVMainWindow;
class IFramework;

// The colour-space settings controller. Its settings and models come with the
// colour management; so far nothing is ever changed, so there is nothing to save.
class CKvColorspaceUIControl : public QObject
{
    Q_OBJECT

public:
    CKvColorspaceUIControl(IKVMainWindow *window, IFramework *framework);

    bool isChanged() const { return false; }

private:
    IKVMainWindow *m_window;
    IFramework *m_framework;
};
