// CKVVPController: variables, lists and broadcast messages, and the list files
// of the list dialog.

#include "vpfront/KVVPController.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/ProgramHost.h"
#include "vpfront/VPDocumentNotices.h"
#include "vpfront/VPOwner.h"
#include "vpfront/VPProgramJson.h"
#include "vpfront/VPScopeBlocks.h"
#include "vpfront/commands/VPJsonCommand.h"
#include "vpfront/commands/VariableModifyCommand.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString text(const QString &key, const QString &fallback = QString())
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(key, fallback) : fallback;
}

void pushAll(const QList<CWbUndoCmd *> &commands)
{
    for (CWbUndoCmd *command : commands)
        CUndoRedo::GetInstance()->push(command);
}

void beginGroup(const QString &key)
{
    if (IFramework *framework = GetFramework())
        framework->beginUndoGroup(text(key));
}

void endGroup()
{
    if (IFramework *framework = GetFramework())
        framework->endUndoGroup();
}

QStringList texts(const QVariant &value)
{
    QStringList list;
    for (const QVariant &item : value.toList())
        list << item.toString();
    return list;
}

constexpr int kIconAlert = 4;
constexpr int kIconQuestion = 2;
constexpr int kButtonConfirm = 1;
constexpr int kButtonYesNo = 4;
constexpr int kMaxListItemChars = 1000;

} // namespace

// ---- variables and lists ----

bool CKVVPController::hasScopeRecord(const QString &programText, const QString &name)
{
    if (programText.isEmpty())
        return false;
    return vpjson::findScopeRecord(programText, name, true, nullptr) ||
           vpjson::findScopeRecord(programText, name, false, nullptr);
}

bool CKVVPController::isNameTaken(const QString &name, bool isGlobal)
{
    const QString candidate = name.trimmed();
    IDocument *document = currentDocument();
    if (!document)
        return false;
    if (hasScopeRecord(vpjson::programOf(document), candidate))
        return true;
    if (isGlobal) {
        for (int i = 0; i < document->pageCount(); ++i) {
            IKvPage *page = document->pageAt(i);
            if (!page)
                continue;
            if (hasScopeRecord(vpjson::programOf(page), candidate))
                return true;
            for (CKVRootObject *object : page->objects()) {
                if (object && object->isVisible() && hasScopeRecord(vpjson::programOf(object), candidate))
                    return true;
            }
        }
        return false;
    }
    if (IKvPage *page = currentPage(); page && hasScopeRecord(vpjson::programOf(page), candidate))
        return true;
    CKVRootObject *object = currentObject();
    return object && hasScopeRecord(vpjson::programOf(object), candidate);
}

bool CKVVPController::addVariable(const QVariantMap &info, bool isGlobal, bool isVar)
{
    if (!info.contains(QStringLiteral("name")))
        return false;
    IDocument *document = currentDocument();
    if (!document)
        return false;
    const QString name = info.value(QStringLiteral("name")).toString();
    if (isNameTaken(name, isGlobal))
        return false;
    IKvPage *page = currentPage();
    CKVRootObject *object = isGlobal ? nullptr : currentObject();
    CWbUndoCmd *command = nullptr;
    bool isPage = false;
    QString guid;
    if (isGlobal) {
        const QString oldText = vpjson::programOf(document);
        command = new CVPJsonCommand<IDocument>(vpowner::of(document),
                                                vpjson::appendScopeRecord(oldText, info, nullptr, isVar), oldText);
    } else if (object) {
        const QString oldText = vpjson::programOf(object);
        guid = object->getObjectGUID();
        command = new CVPJsonCommand<CKVRootObject>(vpowner::of(document, page, object),
                                                    vpjson::appendScopeRecord(oldText, info, object, isVar), oldText);
    } else {
        if (!page)
            return false;
        const QString oldText = vpjson::programOf(page);
        // A page's program has no object header.
        const QString newText = vpjson::appendScopeRecord(oldText.isEmpty() ? QStringLiteral("{}") : oldText,
                                                          info, nullptr, isVar);
        command = new CVPJsonCommand<IKvPage>(vpowner::of(document, page), newText, oldText);
        isPage = true;
        guid = page->pageGUID();
    }
    beginGroup(isVar ? QStringLiteral("IDS_VP_CREATE_VARIABLE") : QStringLiteral("IDS_VP_CREATE_LISTS"));
    pushAll({command});
    if (isVar)
        vpnotices::variableAdded(document, name, info.value(QStringLiteral("icon")).toInt(),
                                 info.value(QStringLiteral("defaultvalue")).toString(), isPage, guid);
    else
        vpnotices::listAdded(document, name, info.value(QStringLiteral("bgcolor")).toString(),
                             texts(info.value(QStringLiteral("defaultvalue"))), isPage, guid);
    endGroup();
    objectSelectChanged();
    return true;
}

bool CKVVPController::deleteVariable(const QString &varName, bool isVar)
{
    IDocument *document = currentDocument();
    if (!document)
        return false;
    QList<CWbUndoCmd *> commands;
    bool isPage = false;
    QString guid;
    auto blocksOf = [&](const QString &text, bool isLast, auto makeCommand) {
        QString result;
        if (!text.isEmpty() && vpscope::removeVariableFromBlocks(varName, text, result, isLast, isVar))
            commands << makeCommand(result, text);
    };
    const QString documentText = vpjson::programOf(document);
    const QString removed = vpjson::removeScopeRecord(documentText, varName, isVar);
    if (!removed.isEmpty()) {
        commands << new CVPJsonCommand<IDocument>(vpowner::of(document), removed, documentText);
        const int g = vpjson::scopeNames(documentText, true, isVar).size();
        for (IKvPage *page : document->pages()) {
            if (!page)
                continue;
            const QString pageText = vpjson::programOf(page);
            const int p = vpjson::scopeNames(pageText, true, isVar).size();
            blocksOf(pageText, g + p < 2, [&](const QString &n, const QString &o) -> CWbUndoCmd * {
                return new CVPJsonCommand<IKvPage>(vpowner::of(document, page), n, o);
            });
            for (CKVRootObject *object : page->objects()) {
                if (!object || !object->isVisible())
                    continue;
                const QString objectText = vpjson::programOf(object);
                const int o = vpjson::scopeNames(objectText, true, isVar).size();
                blocksOf(objectText, g + o < 2, [&](const QString &n, const QString &old) -> CWbUndoCmd * {
                    return new CVPJsonCommand<CKVRootObject>(vpowner::of(document, page, object), n, old);
                });
            }
        }
    } else {
        IKvPage *page = currentPage();
        CKVRootObject *object = currentObject();
        const QString oldText = object ? vpjson::programOf(object) : vpjson::programOf(page);
        QString newText = vpjson::removeScopeRecord(oldText, varName, isVar);
        if (!newText.isEmpty() && (object || page)) {
            const int n = getVariables(isVar).size();
            QString result;
            if (vpscope::removeVariableFromBlocks(varName, newText, result, n == 1, isVar))
                newText = result;
            if (object) {
                guid = object->getObjectGUID();
                commands << new CVPJsonCommand<CKVRootObject>(vpowner::of(document, page, object), newText, oldText);
            } else {
                guid = page->pageGUID();
                isPage = true;
                commands << new CVPJsonCommand<IKvPage>(vpowner::of(document, page), newText, oldText);
            }
        }
    }
    if (commands.isEmpty())
        return false;
    beginGroup(isVar ? QStringLiteral("IDS_VP_DEL_VARIABLE") : QStringLiteral("IDS_VP_DEL_LIST"));
    pushAll(commands);
    if (isVar)
        vpnotices::variableRemoved(document, varName, isPage, guid);
    else
        vpnotices::listRemoved(document, varName, isPage, guid);
    endGroup();
    objectSelectChanged();
    return true;
}

bool CKVVPController::updateVariable(const QString &oldVarName, const QVariantMap &variables, bool isVar)
{
    if (!variables.contains(QStringLiteral("name")) || !variables.contains(QStringLiteral("isGlobal")))
        return false;
    const bool isGlobal = variables.value(QStringLiteral("isGlobal")).toInt() == 1;
    const QString newName = variables.value(QStringLiteral("name")).toString();
    if (newName != oldVarName && isNameTaken(newName, isGlobal))
        return false;
    IDocument *document = currentDocument();
    if (!document)
        return false;
    QList<CWbUndoCmd *> commands;
    QVariantMap replaced;
    if (isGlobal) {
        const QString oldText = vpjson::programOf(document);
        const QString newText = vpjson::replaceScopeRecord(oldText, oldVarName, variables, isVar, &replaced);
        if (!newText.isEmpty()) {
            commands << new CVariableModifyCommand<IDocument>(vpowner::of(document), newText, oldText, replaced,
                                                              variables, isVar, false, QString());
            for (IKvPage *page : document->pages()) {
                if (!page)
                    continue;
                QString result;
                const QString pageText = vpjson::programOf(page);
                if (vpscope::renameVariableInBlocks(oldVarName, newName, pageText, result, isVar))
                    commands << new CVPJsonCommand<IKvPage>(vpowner::of(document, page), result, pageText);
                for (CKVRootObject *object : page->objects()) {
                    if (!object || !object->isVisible())
                        continue;
                    const QString objectText = vpjson::programOf(object);
                    if (vpscope::renameVariableInBlocks(oldVarName, newName, objectText, result, isVar))
                        commands << new CVPJsonCommand<CKVRootObject>(vpowner::of(document, page, object),
                                                                      result, objectText);
                }
            }
        }
    } else if (CKVRootObject *object = currentObject()) {
        const QString oldText = vpjson::programOf(object);
        const QString newText = vpjson::replaceScopeRecord(oldText, oldVarName, variables, isVar, &replaced);
        if (!newText.isEmpty())
            commands << new CVariableModifyCommand<CKVRootObject>(vpowner::of(document, currentPage(), object),
                                                                  newText, oldText, replaced, variables, isVar,
                                                                  false, object->getObjectGUID());
    } else if (IKvPage *page = currentPage()) {
        const QString oldText = vpjson::programOf(page);
        const QString newText = vpjson::replaceScopeRecord(oldText, oldVarName, variables, isVar, &replaced);
        if (!newText.isEmpty())
            commands << new CVariableModifyCommand<IKvPage>(vpowner::of(document, page), newText, oldText,
                                                            replaced, variables, isVar, true, page->pageGUID());
    }
    if (commands.isEmpty())
        return false;
    beginGroup(isVar ? QStringLiteral("IDS_VP_EDIT_VARIABLE") : QStringLiteral("IDS_VP_EDIT_LISTS"));
    pushAll(commands);
    endGroup();
    objectSelectChanged();
    return true;
}

QVariantMap CKVVPController::getVariablesEx(bool isVar)
{
    QVariantMap names;
    IDocument *document = currentDocument();
    if (!document)
        return names;
    const QMap<QString, bool> global = vpjson::scopeNames(vpjson::programOf(document), true, isVar);
    for (auto it = global.cbegin(); it != global.cend(); ++it)
        names.insert(it.key(), true);
    QString ownerText;
    if (CKVRootObject *object = currentObject())
        ownerText = vpjson::programOf(object);
    else if (IKvPage *page = currentPage())
        ownerText = vpjson::programOf(page);
    const QMap<QString, bool> local = vpjson::scopeNames(ownerText, false, isVar);
    for (auto it = local.cbegin(); it != local.cend(); ++it)
        names.insert(it.key(), false);
    return names;
}

QStringList CKVVPController::getVariables(bool isVar)
{
    return getVariablesEx(isVar).keys(); // a map's keys come sorted, each once
}

QVariantMap CKVVPController::getVariableInfo(const QString &variableName, bool isVar)
{
    QVariantMap record;
    IDocument *document = currentDocument();
    if (!document)
        return record;
    if (vpjson::findScopeRecord(vpjson::programOf(document), variableName, isVar, &record))
        return record;
    if (CKVRootObject *object = currentObject())
        vpjson::findScopeRecord(vpjson::programOf(object), variableName, isVar, &record);
    else if (IKvPage *page = currentPage())
        vpjson::findScopeRecord(vpjson::programOf(page), variableName, isVar, &record);
    return record;
}

QVariantMap CKVVPController::getSounds()
{
    QVariantMap map;
    IKvPage *page = currentDocument() ? currentPage() : nullptr;
    if (!page)
        return map;
    const QMap<QString, QString> sounds = vpjson::soundObjectMap(page->objects());
    for (auto it = sounds.cbegin(); it != sounds.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantMap CKVVPController::getVideos()
{
    QVariantMap map;
    IKvPage *page = currentDocument() ? currentPage() : nullptr;
    if (!page)
        return map;
    const QMap<QString, QString> videos = vpjson::videoObjectMap(page->objects());
    for (auto it = videos.cbegin(); it != videos.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void CKVVPController::loadDocument()
{
    IDocument *document = currentDocument();
    if (document) {
        QJsonObject documentProgram = vpjson::parse(vpjson::programOf(document));
        // Names already moved, per kind: a variable and a list may share a
        // name, and a second page's record of a moved name stays on its page.
        QStringList names[2];
        QJsonArray moved[2];
        for (int i = 0; i < document->pageCount(); ++i) {
            IKvPage *page = document->pageAt(i);
            if (!page)
                continue;
            QJsonObject program = vpjson::parse(vpjson::programOf(page));
            for (int kind = 0; kind < 2; ++kind) {
                const QString key = kind == 0 ? QStringLiteral("variables") : QStringLiteral("lists");
                if (!program.contains(key))
                    continue;
                QJsonArray kept;
                for (const QJsonValue &value : program.value(key).toArray()) {
                    QJsonObject record = value.toObject();
                    const QString name = record.value(QStringLiteral("name")).toVariant().toString();
                    if (names[kind].contains(name)) {
                        writeLog(QStringLiteral("opening a document: the %1 \"%2\" of page %3 stays on its page, "
                                                "a global one of that name exists")
                                     .arg(kind == 0 ? QStringLiteral("variable") : QStringLiteral("list"), name)
                                     .arg(i + 1));
                        kept.append(record);
                        continue;
                    }
                    names[kind] << name;
                    record.insert(QStringLiteral("isGlobal"), 1);
                    moved[kind].append(record);
                }
                if (kept.isEmpty())
                    program.remove(key);
                else
                    program.insert(key, kept);
            }
            vpjson::setProgram(page, vpjson::compact(program));
        }
        for (int kind = 0; kind < 2; ++kind) {
            const QString key = kind == 0 ? QStringLiteral("variables") : QStringLiteral("lists");
            QJsonArray records = documentProgram.value(key).toArray();
            for (const QJsonValue &record : qAsConst(moved[kind]))
                records.append(record);
            documentProgram.insert(key, records);
        }
        vpjson::setProgram(document, vpjson::compact(documentProgram));
        emit notifySwitchPage(document->currentPageIndex() + 1);
    }
    objectSelectChanged();
}

// ---- broadcast messages ----

QString CKVVPController::defaultMsgName()
{
    return text(QStringLiteral("IDS_VP_MESSAGE")) + QStringLiteral("1");
}

bool CKVVPController::addMsg(const QString &msgName, const QString &srcBlockGuid)
{
    const QString defaultName = defaultMsgName();
    IDocument *document = currentDocument();
    IKvPage *page = document ? currentPage() : nullptr;
    if (!page)
        return true;
    const QString oldText = vpjson::programOf(page);
    QJsonObject program;
    if (!oldText.isEmpty() && !vpjson::parseStrict(oldText, program))
        return false;
    QJsonArray broadcasts = program.value(QStringLiteral("broadcasts")).toArray();
    for (const QJsonValue &message : qAsConst(broadcasts)) {
        if (message.toObject().value(QStringLiteral("name")).toVariant().toString() == msgName)
            return false;
    }
    broadcasts.append(QJsonObject{{QStringLiteral("name"), msgName}});
    program.insert(QStringLiteral("broadcasts"), broadcasts);
    if (!srcBlockGuid.isEmpty() && program.contains(QStringLiteral("blocks"))) {
        QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
        for (int i = 0; i < blocks.size(); ++i) {
            QJsonObject block = blocks.at(i).toObject();
            if (block.value(QStringLiteral("id")).toVariant().toString() != srcBlockGuid)
                continue;
            QJsonObject fields = block.value(QStringLiteral("fields")).toObject();
            if (fields.contains(QStringLiteral("BROADCAST_OPTION"))) {
                QJsonObject option = fields.value(QStringLiteral("BROADCAST_OPTION")).toObject();
                option.insert(QStringLiteral("value"), msgName);
                fields.insert(QStringLiteral("BROADCAST_OPTION"), option);
                block.insert(QStringLiteral("fields"), fields);
                blocks.replace(i, block);
                program.insert(QStringLiteral("blocks"), blocks);
            }
            break;
        }
    }
    const QString newText = vpjson::compact(program);
    if (msgName == defaultName) {
        vpjson::setProgram(page, newText);
    } else {
        auto *command = new CVPJsonCommand<IKvPage>(vpowner::of(document, page), newText, oldText);
        command->setText(text(QStringLiteral("IDS_VP_ADD_MSG")));
        CUndoRedo::GetInstance()->push(command);
    }
    if (!srcBlockGuid.isEmpty())
        emit notifyMsgListChanged(msgName, srcBlockGuid);
    return true;
}

QStringList CKVVPController::getMsg(bool containMsg1)
{
    QStringList names;
    IDocument *document = currentDocument();
    IKvPage *page = document ? currentPage() : nullptr;
    if (!page)
        return names;
    QJsonObject program;
    if (!vpjson::parseStrict(vpjson::programOf(page), program))
        return names;
    const QString defaultName = defaultMsgName();
    const QJsonArray broadcasts = program.value(QStringLiteral("broadcasts")).toArray();
    for (int i = broadcasts.size() - 1; i >= 0; --i)
        names << broadcasts.at(i).toObject().value(QStringLiteral("name")).toVariant().toString();
    if (broadcasts.isEmpty()) {
        program.insert(QStringLiteral("broadcasts"), QJsonArray{QJsonObject{{QStringLiteral("name"), defaultName}}});
        vpjson::setProgram(page, vpjson::compact(program));
        names << defaultName;
    }
    if (!containMsg1)
        names.removeAll(defaultName);
    return names;
}

void CKVVPController::deleteMsg(const QStringList &msgs)
{
    IDocument *document = currentDocument();
    IKvPage *page = document ? currentPage() : nullptr;
    if (!page)
        return;
    const QString oldText = vpjson::programOf(page);
    QJsonObject program;
    if (!vpjson::parseStrict(oldText, program) || !program.contains(QStringLiteral("broadcasts")))
        return;
    QJsonArray broadcasts = program.value(QStringLiteral("broadcasts")).toArray();
    for (int i = broadcasts.size() - 1; i >= 0; --i) {
        if (msgs.contains(broadcasts.at(i).toObject().value(QStringLiteral("name")).toVariant().toString()))
            broadcasts.removeAt(i);
    }
    program.insert(QStringLiteral("broadcasts"), broadcasts);
    const QString defaultName = defaultMsgName();
    beginGroup(QStringLiteral("IDS_VP_DELETE_MSG"));
    CUndoRedo::GetInstance()->push(
        new CVPJsonCommand<IKvPage>(vpowner::of(document, page), vpjson::compact(program), oldText));
    const QString listed = vpjson::programOf(page);
    QString changed = listed;
    if (vpjson::resetBroadcastOptions(changed, msgs, defaultName))
        CUndoRedo::GetInstance()->push(new CVPJsonCommand<IKvPage>(vpowner::of(document, page), changed, listed));
    for (CKVRootObject *object : page->objects()) {
        if (!object)
            continue;
        const QString text = vpjson::programOf(object);
        QString reset = text;
        if (vpjson::resetBroadcastOptions(reset, msgs, defaultName))
            CUndoRedo::GetInstance()->push(
                new CVPJsonCommand<CKVRootObject>(vpowner::of(document, page, object), reset, text));
    }
    endGroup();
    emit notifyMsgListChanged(QString(), QString());
}

namespace {

// Gives the page's program the default message when it has none (direct
// write, no undo). A program that does not parse is left alone.
void ensureDefaultMsg(IKvPage *page, const QString &defaultName)
{
    const QString text = vpjson::programOf(page);
    QJsonObject program;
    if (!text.isEmpty() && !vpjson::parseStrict(text, program))
        return;
    QJsonArray broadcasts = program.value(QStringLiteral("broadcasts")).toArray();
    for (const QJsonValue &message : qAsConst(broadcasts)) {
        if (message.toObject().value(QStringLiteral("name")).toVariant().toString() == defaultName)
            return;
    }
    broadcasts.append(QJsonObject{{QStringLiteral("name"), defaultName}});
    program.insert(QStringLiteral("broadcasts"), broadcasts);
    vpjson::setProgram(page, vpjson::compact(program));
}

} // namespace

// The default message goes to the page given (a copied page need not be the
// current one).
void CKVVPController::addPageDefaultMsg(IKvPage *page, bool reset)
{
    if (!page)
        return;
    const QString defaultName = defaultMsgName();
    if (reset) {
        for (CKVRootObject *object : page->objects()) {
            if (object)
                vpjson::setProgram(object, QString());
        }
        vpjson::setProgram(page, QString());
    }
    ensureDefaultMsg(page, defaultName);
    checkObjectLoaded(page->pageGUID());
    if (IDocument *document = currentDocument())
        emit notifySwitchPage(document->currentPageIndex() + 1);
    objectSelectChanged();
}

// ---- list files ----

void CKVVPController::exportListItems(const QStringList &items)
{
    IProgramHost *w = window();
    if (!w)
        return;
    const QString title = text(QStringLiteral("IDS_MSGBOX_WARN_TITLE"), QStringLiteral("warning"));
    if (items.isEmpty()) {
        w->showMsgBox(title, text(QStringLiteral("IDS_VP_LIST_EXPORT_EMPTY_WARMSG")), kButtonConfirm, kIconAlert);
        return;
    }
    const QString path = w->chooseFileName(true, text(QStringLiteral("IDS_MATH_FORMULA_EXPORT")), w->getAppSaveDir(),
                                           QStringLiteral("CSV File (*.csv)"));
    if (path.isEmpty())
        return;
    if (!writeListFile(path, items))
        w->showMsgBox(title, text(QStringLiteral("IDS_VP_LIST_EXPORT_WARMSG")), kButtonConfirm, kIconAlert);
}

bool CKVVPController::writeListFile(const QString &path, const QStringList &items)
{
    // Written aside and put in place whole: a failed write leaves no part file
    // and keeps an earlier file of that name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << items.join(QLatin1Char('\n'));
    out.flush();
    if (out.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList CKVVPController::readListFile(const QString &path, bool *ok)
{
    QStringList items;
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() > kMaxListItemChars)
            return QStringList();
        items << line;
    }
    *ok = true;
    return items;
}

QStringList CKVVPController::importListItems()
{
    IProgramHost *w = window();
    if (!w)
        return QStringList();
    const QString path = w->chooseFileName(false, text(QStringLiteral("IDS_MATH_FORMULA_IMPORT")), w->getAppSaveDir(),
                                           QStringLiteral("*.txt *.csv"));
    if (path.isEmpty())
        return QStringList();
    bool ok = false;
    QStringList items = readListFile(path, &ok);
    if (!ok) {
        w->showMsgBox(text(QStringLiteral("IDS_MSGBOX_WARN_TITLE"), QStringLiteral("warning")),
                      text(QStringLiteral("IDS_VP_LIST_IMPORT_WARMSG")), kButtonConfirm, kIconAlert);
        return QStringList();
    }
    if (!items.isEmpty() &&
        w->showMsgBox(text(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("info")),
                      text(QStringLiteral("IDS_VP_LIST_IMPORT_MSG")), kButtonYesNo, kIconQuestion) != 0)
        items.clear();
    return items;
}
