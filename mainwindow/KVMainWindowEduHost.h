#pragma once

#include "objects/edu/EduFormulaHost.h"
#include "objects/edu/EduObjectHost.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CEduObjectController;
class CKVMainWindow;
class CKVMainWindowSelectionHost;

// The window's side of the teaching objects: answers the teaching-object
// controller and, while the window lives, the application's formula panel
// controller. A child of the window, like the teaching-object controller.
class CKVMainWindowEduHost : public QObject, public IEduObjectHost, public IEduFormulaHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowEduHost(CKVMainWindow *window);
    ~CKVMainWindowEduHost() override;

    // Builds the window's teaching-object controller with its host, repeats
    // the controller's signals as the window's own and takes the catalogue
    // tiles the thumbnail drags hand on.
    static CEduObjectController *attach(CKVMainWindow *window);

    IFramework *adoptFramework() override;
    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    CKVRootObject *currentObject() override;
    void selectTool() override;
    void afterToolChanged(int operation) override;
    void refreshTextParams() override;
    QPointF nextInsertPoint() override;
    QPointF storedInsertPos() override;
    void setStoredInsertPos(const QPointF &pos) override;
    bool isDragOpen() override;
    void setDragOpen(bool open) override;
    void setDocInfoValue(const QString &key, const QVariant &value) override;
    void announceDocInfo() override;
    void newDocument() override;
    bool offerDialogPage(const QString &qmlName) override;
    void showWindowDialog(const QString &qmlName, const QString &pageData) override;
    QString commonSkinPath() override;
    QString translate(const QString &key, const QString &fallback) override;
    void showToast(const QString &text) override;
    QVariantList &eduObjSettingList() override;
    QVariantList &motionSettingList() override;
    QVariantList motionPathList() override;
    void setMotionTimerRunning(bool running) override;
    void feedFormulaPanel(int type, const QVariantMap &firstRow, CKVRootObject *obj) override;
    void tellProgramsSelectionChanged() override;
    CKVEduController *formulaController() override;
    QString chooseFile(bool save, const QString &caption, const QString &folder, const QString &filter) override;
    QString appSaveDir() override;
    void setAppSaveDir(const QString &filePath) override;

    void insertFormulaObject(const QString &settingsJson) override;
    void setEduObjValue(const QString &id, const QString &value, const QString &tag) override;
    CKVRootObject *findObjectByKey(const QString &key) override;

private:
    CKVMainWindow *m_window;
    QPointer<CKVEduController> m_formulas;
    // The selection's side answers the panels both roads feed.
    std::unique_ptr<CKVMainWindowSelectionHost> m_selection;
};
