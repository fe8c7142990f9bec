#include "framework/BlockEngine.h"

class CKVPageScenePrivate
{
public:
    IKvPage *page = nullptr;   // the page owns its scene
};

CKVPageScene::CKVPageScene(IKvPage *page, QObject *parent)
    : QGraphicsScene(parent)
    , d(std::make_unique<CKVPageScenePrivate>())
{
    d->page = page;
}

CKVPageScene::~CKVPageScene() = default;

IKvPage *CKVPageScene::page() const
{
    return d->page;
}
