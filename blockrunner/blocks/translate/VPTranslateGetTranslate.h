#pragma once

#include "blockrunner/blocks/translate/TranslateSupport.h"

// The reporter "translate_getTranslate": translates WORDS from Chinese into the chosen language.
class CVPTranslateGetTranslate : public CVPTranslateBlock
{
    Q_OBJECT

public:
    CVPTranslateGetTranslate(CBlockrunner *engine, QObject *parent);
};
