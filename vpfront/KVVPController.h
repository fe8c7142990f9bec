#pragma once

#include <QObject>
#include <QString>

class CObjectListModel;
class QQmlContext;

// The visual-programming panel ("vpController" in QML): block palettes,
// program storage and running. No program can run yet and the block
// categories are not listed yet.
class CKVVPController : public QObject
{
    Q_OBJECT

public:
    explicit CKVVPController(QObject *parent = nullptr);

    // Stops the running programs of the current document; none can run yet.
    Q_INVOKABLE void stopVPProgram(bool bRefresh);
    // Publishes the block-category model as "blockTypeModel" (empty so far).
    void initBlockTypeModel(QQmlContext *context);
    CObjectListModel *blockTypeModel() const;
    // A program runs / a program is open for editing; neither can be yet.
    bool isRunning() const { return false; }
    QString currentProgramName() const { return QString(); }
    // The selection changed; the palettes follow once they exist (logged).
    void objectSelectChanged();

private:
    CObjectListModel *m_blockTypes;
};
