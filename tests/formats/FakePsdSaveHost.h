#pragma once

#include "formats/PsdSaveHost.h"
#include "objects/TextFontHelper.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/framework.h>
#include <kvobjects/TextObject.h>

// The window as the Photoshop export sees it, over the real framework: the
// current document's page, the document information and slices the test
// sets, layer names from "object_name", and the text helper's answers.
class FakePsdSaveHost : public IPsdSaveHost
{
public:
    QVariantMap info;
    bool hasSlices = false;
    QList<QPair<int, QRect>> slices;

    IKvPage *getCurrentPage() override
    {
        IDocument *document = getCurrentDocument();
        return document ? document->getCurrentPage() : nullptr;
    }
    IDocument *getCurrentDocument() override { return GetFramework()->getCurrentDocument(); }
    QVariantMap docInfo() override { return info; }
    QString layerName(CKVRootObject *object) override
    {
        return object->getOtherParams(QStringLiteral("object_name")).toString();
    }
    bool queryTextState(int state, CKVRootObject *object) override
    {
        return CTextFontHelper::instance()->queryTextState(state, object);
    }
    QString abbrFamily(const QString &fontName) override
    {
        return CTextFontHelper::instance()->getAbbrFamily(fontName);
    }
    bool pageSlices(IKvPage *, QList<QPair<int, QRect>> &out) override
    {
        out = slices;
        return hasSlices;
    }
    QString textLayout(CKVRootObject *object) override
    {
        auto *text = dynamic_cast<CTextObject *>(object);
        return text ? text->layoutJson() : QString();
    }
};
