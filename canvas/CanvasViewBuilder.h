#pragma once

#include <QMap>
#include <QString>

class CKVGraphicsView;
class CWorkAreaController;
class ICanvasViewBuilderHost;
class IDocument;

// Builds the canvas view of a document: the first document takes the view
// made with the window, each later one gets a new view above the others;
// a view new to the work area's list is wired to the window; the view
// becomes current, shows the document's current page and fits it. Keeps the
// image-effect name table every new view fills. GUI thread.
class CCanvasViewBuilder
{
public:
    CCanvasViewBuilder(ICanvasViewBuilderHost *host, CWorkAreaController *workArea);

    CKVGraphicsView *createGraphicsView(IDocument *document);

    // Enters the framework's image-effect names not known yet.
    void initImageEffectMap();
    // The code of the named image effect; -1 when unknown.
    int imageEffectType(const QString &name) const { return m_imageEffectMap.value(name, -1); }

private:
    ICanvasViewBuilderHost *m_host;
    CWorkAreaController *m_workArea;
    QMap<QString, int> m_imageEffectMap;
};
