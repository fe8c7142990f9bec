#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Picks the usage tip the start page shows: one line, at random, of the tip
// list of the interface's language. All work happens at construction.
class CKVTipsController : public QObject
{
    Q_OBJECT

public:
    // The list of the current edition: English unless the selected region's
    // language is Chinese.
    CKVTipsController();
    // A given list file (one tip per line, UTF-8).
    explicit CKVTipsController(const QString &tipFile);

    // The chosen tip; the translated default when the list is missing or
    // empty; empty when every tip of a shipped list is about a feature that
    // is not built yet (the start page then shows no tip).
    QString currentTip() const;

    // The tips of a shipped list (by its path) whose feature is built; other
    // lists are kept whole.
    static QStringList availableTips(const QString &tipFile, const QStringList &tips);

    // Tips of a list file; empty lines are tips too.
    static QStringList loadTips(const QString &tipFile);
    // One of tips, drawn by a generator seeded with seed: the same seed picks
    // the same tip. tips must not be empty.
    static QString pickTip(const QStringList &tips, uint seed);

private:
    QStringList m_tips;
    QString m_tip;
};
