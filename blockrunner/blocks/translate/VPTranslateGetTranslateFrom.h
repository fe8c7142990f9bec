#pragma once

#include "blockrunner/blocks/translate/TranslateSupport.h"

// The reporter "translate_getTranslateFrom": translates WORDS from the chosen language into Chinese.
class CVPTranslateGetTranslateFrom : public CVPTranslateBlock
{
    Q_OBJECT

public:
    CVPTranslateGetTranslateFrom(CBlockrunner *engine, QObject *parent);
};
