#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// What the two translation reporters share. The first run sends WORDS to the
// translation client and holds the script; the answer that matches the text
// and language pair arrives between ticks, and the next run reports it. A
// failed translation reports the empty text.
class CVPTranslateBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    // toChinese: the words go from the chosen language into Chinese; otherwise
    // from Chinese into the chosen language.
    CVPTranslateBlock(CBlockrunner *engine, QObject *parent, bool toChinese,
                      const QString &pattern);
    ~CVPTranslateBlock() override;

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

public slots:
    void onTextTranslationFinished(QString strText, QString strFrom, QString strTo, bool bSuccess,
                                   QString strResult);

private:
    QString sourceCode() const;
    QString targetCode() const;
    void disconnectClient();

    bool m_bToChinese;
    QString m_pattern;
    CVPInput m_words = CVPInput::textInput(QStringLiteral("WORDS"));
    QString m_languageName;
    QString m_languageCode;
    bool m_bRequested = false;
    QString m_requestText;
    bool m_bAnswered = false;
    QString m_result;
};
