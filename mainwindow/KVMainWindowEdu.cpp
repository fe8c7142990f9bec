// Teaching objects from the catalogues and their setting rows: forwards to the
// teaching-object controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/edu/EduObjectController.h"

void CKVMainWindow::doInsertEduObject(const QString &type, int index, const QString &label)
{
    d->edu->doInsertEduObject(type, index, label);
}

// Also the end of a longer road: CKVMainWindowEduHost::insertFormulaObject calls back into this
// method, so a request through the host and a direct call on the window reach the same controller
// code.
void CKVMainWindow::insertFormulaObject(const QString &settingsJson)
{
    d->edu->insertFormulaObject(settingsJson);
}

void CKVMainWindow::editEqscribeObject()
{
    d->edu->editEqscribeObject();
}

void CKVMainWindow::exportEqscribeFile()
{
    d->edu->exportEqscribeFile();
}

QString CKVMainWindow::importEqscribeFile()
{
    return d->edu->importEqscribeFile();
}

// Passes the id, value and tag on untouched. The host's setEduObjValue comes through here too, so
// a change of behaviour affects both callers.
void CKVMainWindow::setEduObjValue(const QString &strEduObjId, const QString &strEduObjValue, const QString &strTag)
{
    d->edu->setEduObjValue(strEduObjId, strEduObjValue, strTag);
}

// The list is passed on by reference, so whatever the controller writes to it is seen by the
// caller.
bool CKVMainWindow::applyEduObjValue(CKVRootObject *obj, const QString &id, const QString &value, QVariantList &list,
                                     bool isMotion)
{
    return d->edu->applyEduObjValue(obj, id, value, list, isMotion);
}

void CKVMainWindow::doExchangeEduObjValue(const QString &strEduObjId, const QString &strEduObjValue)
{
    d->edu->doExchangeEduObjValue(strEduObjId, strEduObjValue);
}

QVariantList CKVMainWindow::eduObjValue() const
{
    return d->edu->eduObjValue();
}
