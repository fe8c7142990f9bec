#pragma once

#include "plugins/glossbox/GlossboxGlobal.h"

#include <framework/UndoRedo.h>

#include <QColor>
#include <QPointer>
#include <QString>

class CEnglishtranslateDataInterface;

// One undoable change of a word card: its text with meaning (kind 10), its
// word colour (20) or its phonetic colour (30). Every undo and redo also
// records the change for the action recorder. Commands never merge. The card
// is not owned; a card that is gone makes undo and redo do nothing.
class GLOSSBOX_EXPORT CEngTranslateChangeCommandEx : public CWbUndoCmd
{
public:
    enum Kind { KindText = 10, KindWordColour = 20, KindPhoneticColour = 30 };

    CEngTranslateChangeCommandEx(CEnglishtranslateDataInterface *card, int kind, QUndoCommand *parent = nullptr);
    ~CEngTranslateChangeCommandEx() override;

    void undo() override;
    void redo() override;

    int m_kind;
    QString m_oldText;
    QString m_newText;
    QColor m_oldWordColour;
    QColor m_newWordColour;
    QColor m_oldPhoneticColour;
    QColor m_newPhoneticColour;
    QString m_newDetail;
    QString m_oldDetail;
    bool m_newShow = true;
    bool m_oldShow = true;

private:
    void apply(bool forward);

    CEnglishtranslateDataInterface *m_card;
    QPointer<QObject> m_alive;
};
