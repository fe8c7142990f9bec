#pragma once

#include "objects/FontReplaceHost.h"

class CKVMainWindow;

// The window's side of the font replacement: its framework and its object lookup.
class CKVMainWindowFontHost : public IFontReplaceHost
{
public:
    explicit CKVMainWindowFontHost(CKVMainWindow *window);

    IFramework *framework() override;
    CKVRootObject *findObjectByKey(const QString &key) override;

private:
    CKVMainWindow *m_window;
};
