#pragma once

#include <QPointer>
#include <QString>

class CKVRootObject;
class CVPChatDialogWidget;
class CVPOptionResponseWidget;
class CVPTextResponseWidget;
class QGraphicsProxyWidget;

// What an engine shows over its page: the owner's say/think bubble and, on a
// page's engine, the chat dialog and the two answer pop-ups in the scene.
struct CBlockPopupState
{
    CKVRootObject *talkThinkObj = nullptr;
    QString talkThinkGuid;
    QPointer<QGraphicsProxyWidget> chatItem;
    QPointer<CVPChatDialogWidget> chatWidget;
    QPointer<QGraphicsProxyWidget> textItem;
    QPointer<CVPTextResponseWidget> textWidget;
    QPointer<QGraphicsProxyWidget> optionItem;
    QPointer<CVPOptionResponseWidget> optionWidget;
    int optionCount = 0;
};
