#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>

#include <functional>

class CMainViewController;
class CObjectListModel;

// Applies the material worker's list updates to the list models the window
// publishes (class, class-text, list and item models by material type), and
// keeps the AI text classes that the server's function switches turn on.
class CMaterialListModels : public QObject
{
    Q_OBJECT

public:
    // Whether a named server function is enabled; null: no server parameters.
    using FunctionEnabled = std::function<bool(const QString &)>;

    explicit CMaterialListModels(CMainViewController *models, QObject *parent = nullptr);

    void setFunctionEnabled(FunctionEnabled enabled) { m_functionEnabled = std::move(enabled); }

    void updateModel(const QString &materialType, const QString &modelType, const QString &updateType, int index,
                     const QJsonArray &listArr);
    // Sets "likeCount" or "downloadCount" (propertyName) on every item row of mId.
    void updateModelProperty(const QString &materialType, const QString &mId, const QString &propertyName,
                             const QString &strValue, int nValue);
    // The "ai_text" classes (and the text-material classes' AI entries when
    // they have none) from the server's "aitext", "aiclause", "aipoetry" and
    // "aiaphorism" switches.
    void rebuildAiTextClasses();

signals:
    void notifyListModelCreated(const QString &materialType);
    void notifyItemModelChanged(const QString &materialType);
    void notifyItemModelModifyed(const QString &materialType, int index);

private:
    void updateItems(const QString &materialType, CObjectListModel *items, const QString &updateType, int index,
                     const QJsonArray &listArr);

    CMainViewController *m_models;
    FunctionEnabled m_functionEnabled;
};
