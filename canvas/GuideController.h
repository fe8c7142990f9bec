#pragma once

#include <QObject>
#include <QString>

class IGuideHost;
class QMouseEvent;

// The guides of the current document as the main window offers them: guides
// dragged out of the rulers, laid by numbers from the new-guide dialog, and
// the guides submenu (all guides hidden, shown, locked, unlocked, cleared).
// It keeps what hasGuideChanged last told QML; the window forwards its
// members of the same names here and repeats the signal as its own.
class CGuideController : public QObject
{
    Q_OBJECT

public:
    // The new-guide dialog's position field: at most six characters, a whole
    // number within these bounds.
    static constexpr int kMaxTextLength = 6;
    static constexpr int kMinPosition = -99999;
    static constexpr int kMaxPosition = 99999;

    explicit CGuideController(IGuideHost *host, QObject *parent = nullptr);
    ~CGuideController() override;

    // True when the current document has at least one guide.
    bool hasGuide() const;
    // Emits hasGuideChanged when hasGuide differs from what QML was last told.
    void syncHasGuide();

    // A ruler drag: the guide appears (its id, -1 without a document), follows
    // the pointer (the event's local position is the scene point) and is
    // taken away again when dropped back onto a ruler.
    int addRulerGuide(int direction, int position, int unit);
    void moveRulerGuide(int id, QMouseEvent *event);
    void releaseRulerGuide(int id);

    // The new-guide dialog, then a guide at the position typed in its unit.
    void createGuideByDialog();
    // A guide from the dialog's fields: unit 0 millimetres (at the document's
    // resolution), 1 pixels, 2 percent of the page; -1 when refused, with
    // the reason in lastError().
    int addGuideByNumbers(int direction, int unit, const QString &text);
    // Why the last addGuideByNumbers laid nothing; empty after it laid a guide.
    QString lastError() const { return m_lastError; }
    // The position in pixels of a guide given in unit; false when the page
    // gives nothing to measure against (no document, no resolution, no size).
    bool guidePixelPosition(int direction, int unit, int position, int &pixels) const;
    // The position field's text as a number; false with the reason in error.
    static bool readGuideText(const QString &text, int &value, QString *error = nullptr);

    void hideGuides();
    void showGuides();
    void lockGuides();
    void unlockGuides();
    void clearGuides();
    // The shortcuts: show all guides when all are hidden, else hide them all;
    // the same for locking.
    void toggleGuidesHidden();
    void toggleGuidesLocked();

signals:
    void hasGuideChanged();

private:
    IGuideHost *m_host;
    bool m_hasGuideKnown = false;
    QString m_lastError;
};
