/*
 * Walks a parsed XML tree with three element handles: the top, the parent whose children are
 * searched, and the current element. The find calls move only the current element; descending
 * makes it the parent, and rising makes the old parent current again so that a walk over its
 * siblings can go on. A nested walk therefore runs findNext, descend, an inner findNext loop,
 * rise, then findNext again.
 */
#include "util/QXmlGet.h"

#include <QDebug>
#include <QDomCDATASection>
#include <QDomProcessingInstruction>
#include <QFile>
#include <QRegularExpression>

QXmlGet::QXmlGet(const QDomDocument &document)
    : m_document(document)
{
    if (document.isNull()) {
        qDebug() << "Attempt to open a QDomDocument that is null";
        return;
    }
    // QDom presents the XML declaration as a processing instruction, and it can only be the
    // document's first node.
    const QDomNode first = document.firstChild();
    if (first.isProcessingInstruction()) {
        const QDomProcessingInstruction declaration = first.toProcessingInstruction();
        m_target = declaration.target();
        readDeclaration(declaration.data());
    }
    m_top = m_parent = m_current = document.documentElement();
}

void QXmlGet::readDeclaration(const QString &data)
{
    static const QRegularExpression pseudoAttribute(
        QStringLiteral("(version|encoding|standalone)\\s*=\\s*(?:\"([^\"\\s]*)\"|'([^'\\s]*)')"));
    auto it = pseudoAttribute.globalMatch(data);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Only one quote style matches at a time and the other group is null: standalone='yes'
        // leaves group 2 null and takes yes from group 3.
        const QString value = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        const QString name = match.captured(1);
        if (name == QLatin1String("version"))
            m_version = value;
        else if (name == QLatin1String("encoding"))
            m_encoding = value;
        else
            m_standalone = value == QLatin1String("yes");
    }
}

bool QXmlGet::load(const QString &path, QString *errorMessage, int *errorLine, int *errorColumn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Couldn't read from file:" << path;
        return false;
    }
    QDomDocument document;
    // A failed parse returns before the assignment below, so the cursor keeps its earlier document
    // and position.
    if (!document.setContent(&file, errorMessage, errorLine, errorColumn))
        return false;
    *this = QXmlGet(document);
    return true;
}

bool QXmlGet::findFirst(const QString &tag)
{
    const QDomElement found = m_parent.firstChildElement(tag);
    if (found.isNull())
        return false;
    m_current = found;
    return true;
}

bool QXmlGet::findNext(const QString &tag)
{
    // Current equal to parent means no child is chosen yet, so the walk starts at the first match;
    // otherwise it goes on among the current element's later siblings.
    const QDomElement found =
        m_current == m_parent ? m_parent.firstChildElement(tag) : m_current.nextSiblingElement(tag);
    if (found.isNull()) {
        m_current = m_parent;
        return false;
    }
    m_current = found;
    return true;
}

void QXmlGet::descend()
{
    if (m_current == m_parent)
        qDebug() << "Descended into own parent, possibly missing a rise()";
    m_parent = m_current;
}

bool QXmlGet::rise()
{
    if (m_parent == m_top) {
        qDebug() << "attept to rise beyond allowed node";
        return false;
    }
    const QDomNode above = m_parent.parentNode();
    if (above.isNull()) {
        qDebug() << "Attempt to rise above document node";
        return false;
    }
    if (!above.isElement()) {
        qDebug() << "Attempt to rise into non-element node";
        return false;
    }
    m_current = m_parent;
    m_parent = above.toElement();
    if (m_current.isNull())
        m_current = m_parent;
    return true;
}

QString QXmlGet::getString(const QString &defaultValue) const
{
    const QDomNode first = m_current.firstChild();
    if (first.isNull())
        return defaultValue;
    // The first child decides the form: leading CDATA collects every CDATA sibling and skips other
    // nodes, while leading plain text returns that one node alone.
    if (first.isCDATASection()) {
        QString text;
        for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
            if (node.isCDATASection())
                text += node.toCDATASection().data();
        }
        return text;
    }
    if (first.isText())
        return first.toText().data();
    return defaultValue;
}
