#pragma once

// The object controllers' suites run on a started framework with a new
// current document for every test.

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvCallback.h>
#include <framework/IKvPage.h>

#include <QObject>
#include <QString>

class ObjectPageSuite : public QObject
{
protected:
    // objects: the object factory the framework makes page objects with (none: the framework's own).
    void startFramework(IKvCallback *objects = nullptr)
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        if (objects)
            m_framework->setObjectCallback(objects);
    }
    void stopFramework()
    {
        m_framework->setObjectCallback(nullptr);
        ReleaseFramework();
        m_framework = nullptr;
    }
    // Makes a new document current and gives its page.
    IKvPage *openDocument()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        return m_document->getCurrentPage();
    }
    void closeDocument()
    {
        m_framework->closeDocument(m_document);
        m_document = nullptr;
    }

    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
};
