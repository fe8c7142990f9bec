#pragma once

#include <QObject>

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

private:
    CObjectListModel *m_blockTypes;
};
