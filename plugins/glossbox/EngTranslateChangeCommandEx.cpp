/*
 * Replays a word card change in either direction: undo and redo both go through apply, which picks
 * the old or the new values and hands them to the card's setters.
 */
#include "plugins/glossbox/EngTranslateChangeCommandEx.h"

#include "plugins/glossbox/EnglishtranslateDataInterface.h"

// The card's lifetime is watched through a cast to QObject; a card that is not one gives a null
// pointer, and apply then does nothing.
CEngTranslateChangeCommandEx::CEngTranslateChangeCommandEx(CEnglishtranslateDataInterface *card, int kind,
                                                           QUndoCommand *parent)
    : CWbUndoCmd(parent), m_kind(kind), m_card(card), m_alive(dynamic_cast<QObject *>(card))
{
}

CEngTranslateChangeCommandEx::~CEngTranslateChangeCommandEx() = default;

void CEngTranslateChangeCommandEx::undo()
{
    apply(false);
}

void CEngTranslateChangeCommandEx::redo()
{
    apply(true);
}

void CEngTranslateChangeCommandEx::apply(bool forward)
{
    if (!m_card || !m_alive)
        return;
    switch (m_kind) {
    case KindText: {
        QString text = forward ? m_newText : m_oldText;
        const QString detail = forward ? m_newDetail : m_oldDetail;
        const bool show = forward ? m_newShow : m_oldShow;
        // Set without layout or record, so that SetDetailInfo lays out once for both parts and
        // RecordAttributeInfo records them as one change.
        m_card->setContent(text, false, false);
        m_card->SetDetailInfo(detail, show, true, false);
        m_card->RecordAttributeInfo(text, detail, show);
        break;
    }
    case KindWordColour: {
        QColor colour = forward ? m_newWordColour : m_oldWordColour;
        m_card->setEnglistClr(colour, true, true);
        break;
    }
    case KindPhoneticColour: {
        QColor colour = forward ? m_newPhoneticColour : m_oldPhoneticColour;
        m_card->setPronunceClr(colour, true, true);
        break;
    }
    default:
        break;
    }
}
