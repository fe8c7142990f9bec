#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// A cursor over a parsed XML document: find child elements of the current parent
// by tag, descend into the element found and rise back out again.
class QXmlGet
{
public:
    QXmlGet() = default;
    explicit QXmlGet(const QDomDocument &document);

    // Reads and parses the file; the reader then starts at the document element.
    bool load(const QString &path, QString *errorMessage = nullptr, int *errorLine = nullptr,
              int *errorColumn = nullptr);

    bool findFirst(const QString &tag);
    // Walks the parent's children with the tag; after the last one it answers false
    // and stands on the parent again, ready for a new walk.
    bool findNext(const QString &tag);
    void descend();
    bool rise();

    // The current element's text (or its joined CDATA sections), else defaultValue.
    QString getString(const QString &defaultValue = QString()) const;

    QString declarationTarget() const { return m_target; }
    QString version() const { return m_version; }
    QString encoding() const { return m_encoding; }
    bool standalone() const { return m_standalone; }

private:
    void readDeclaration(const QString &data);

    QDomDocument m_document;
    QDomElement m_top;
    QDomElement m_parent;
    QDomElement m_current;
    QString m_target;
    QString m_version;
    QString m_encoding;
    bool m_standalone = false;
};
