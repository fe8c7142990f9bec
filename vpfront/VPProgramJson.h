#pragma once

// Program JSON ("vpjson"): the text form of a block program kept on a page
// object, a page or the document, and the walkers the controller shares to read
// and rewrite it. Every text written here is compact JSON with sorted keys.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class CKVRootObject;
class IDocument;
class IKvPage;

namespace vpjson {

// The key under which every owner keeps its program.
QString key();

// Text that does not parse, or is empty, reads as an empty object.
QJsonObject parse(const QString &text);
// false when the text is not a JSON object (empty text included).
bool parseStrict(const QString &text, QJsonObject &program);
QString compact(const QJsonObject &program);

// An owner's program text ("" without an owner).
QString programOf(CKVRootObject *object);
QString programOf(IKvPage *page);
QString programOf(IDocument *document);
// Writes the text to the owner directly (no undo).
void setProgram(CKVRootObject *object, const QString &text);
void setProgram(IKvPage *page, const QString &text);
void setProgram(IDocument *document, const QString &text);

// Object types that never carry a program and are never roles of blocks.
bool isNoProgramType(int type);

// A double in the shorter of fixed and exponent form with 6 significant digits.
QString headerNumber(double value);
// "id", "name", "zOrder", "visible", "x", "y", "width", "height", "rotate".
void writeObjectHeader(QJsonObject &program, CKVRootObject *object);

// Display names (or GUIDs) of the objects that blocks may name, and their GUIDs.
void collectRoleNames(const QList<CKVRootObject *> &objects, bool isGuid, QStringList &names,
                      QStringList &guids);
QMap<QString, QString> soundObjectMap(const QList<CKVRootObject *> &objects);
QMap<QString, QString> videoObjectMap(const QList<CKVRootObject *> &objects);

// The owner's block records as compact JSON texts; records without an id are left out.
QStringList blockRecordsOf(const QString &programText);
QStringList blockRecordsOf(CKVRootObject *object);
QStringList blockRecordsOf(IKvPage *page);

// Variable (isVar) or list names of an owner, each mapped to `flag`.
QMap<QString, bool> scopeNames(const QString &programText, bool flag, bool isVar);

QString appendScopeRecord(const QString &text, const QVariantMap &record, CKVRootObject *object,
                          bool isVar);
QString removeScopeRecord(const QString &text, const QString &name, bool isVar);
QString replaceScopeRecord(const QString &text, const QString &oldName, const QVariantMap &record,
                           bool isVar, QVariantMap *replaced = nullptr);
bool findScopeRecord(const QString &text, const QString &name, bool isVar, QVariantMap *record);

// Every block whose broadcast choice names one of `names` takes the default message.
bool resetBroadcastOptions(QString &text, const QStringList &names, const QString &defaultName);

// The "extern" ids of a record, empty ones included, in text order.
QStringList externIds(const QVariantMap &record);
QStringList externIds(const QString &compactText);
// Appends the ids of every block nested below `id`: the direct children first,
// then each child's descendants in turn. An id already collected is not walked
// again, so a cycle in the links ends the walk.
void collectExternTree(const QMap<QString, QVariantMap> &index, const QString &id, QStringList &out);

} // namespace vpjson
