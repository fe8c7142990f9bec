/*
 * Carries one translation across several runs of a block. The first run evaluates the words,
 * connects to the shared client and sends the request; later runs yield until the slot has marked
 * the answer, and the next one reports it and clears the flags for a new round. m_bRequested and
 * m_bAnswered hold this state, and reset drops it at any point. The Python line and the Scratch
 * export use the parsed fields and do not touch the request.
 */
#include "blockrunner/blocks/translate/TranslateSupport.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/translate/TextTranslationController.h"
#include "blockrunner/blocks/translate/TranslateLanguages.h"
#include "blockrunner/core/Blockrunner.h"

namespace {

const QString &chinese()
{
    static const QString code = QStringLiteral("cn");
    return code;
}

} // namespace

CVPTranslateBlock::CVPTranslateBlock(CBlockrunner *engine, QObject *parent, bool toChinese,
                                     const QString &pattern)
    : CVPLibraryBlock(engine, parent), m_bToChinese(toChinese), m_pattern(pattern)
{
    declare({&m_words});
}

CVPTranslateBlock::~CVPTranslateBlock()
{
    disconnectClient();
}

void CVPTranslateBlock::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    const auto language = m_mapFields.constFind(QStringLiteral("LANGUAGE"));
    if (language == m_mapFields.constEnd())
        return;
    const QVariantMap entry = language.value().toMap();
    // A part missing from the field leaves its member as it was.
    if (entry.contains(QStringLiteral("name")))
        m_languageName = BlockValue::text(entry.value(QStringLiteral("name")));
    if (entry.contains(QStringLiteral("value")))
        m_languageCode = BlockValue::text(entry.value(QStringLiteral("value")));
}

// With "en" chosen, the pair is en to cn when m_bToChinese is set, and cn to en otherwise.
QString CVPTranslateBlock::sourceCode() const
{
    return m_bToChinese ? m_languageCode : chinese();
}

QString CVPTranslateBlock::targetCode() const
{
    return m_bToChinese ? chinese() : m_languageCode;
}

void CVPTranslateBlock::disconnectClient()
{
    // Connected only from the request to the run that reports its answer.
    if (!m_bRequested)
        return;
    disconnect(CTextTranslationController::GetInstance(),
               &CTextTranslationController::textTranslationFinished, this,
               &CVPTranslateBlock::onTextTranslationFinished);
}

void CVPTranslateBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!m_bRequested) {
        // If the words are not ready, the flags set by evaluate stand and nothing is sent;
        // m_bRequested is still false, so the next run tries again.
        if (!evaluate(m_words, done, yield, hasValue, trackGuid))
            return;
        // Kept apart from m_words, because the answer is matched against the text as it was sent.
        m_requestText = m_words.text;
        // Set before the request goes out, since the slot ignores answers while no request is
        // marked.
        m_bRequested = true;
        // A failed request must not answer an earlier translation.
        m_result.clear();
        CTextTranslationController *client = CTextTranslationController::GetInstance();
        // The connection is made before the request so that its signal cannot be missed;
        // UniqueConnection keeps one signal from calling the slot twice.
        connect(client, &CTextTranslationController::textTranslationFinished, this,
                &CVPTranslateBlock::onTextTranslationFinished, Qt::UniqueConnection);
        client->doTextTranslation({{QStringLiteral("text"), m_requestText},
                                   {QStringLiteral("from"), sourceCode()},
                                   {QStringLiteral("to"), targetCode()}});
        done = false;
        yield = true;
        hasValue = false;
        return;
    }
    if (m_bAnswered) {
        // Must come before m_bRequested is cleared, as disconnectClient does nothing without that
        // flag.
        disconnectClient();
        m_bRequested = false;
        m_bAnswered = false;
        done = true;
        yield = false;
        hasValue = true;
        value = m_result;
        return;
    }
    // Still waiting: the script is held and asks again on its next run.
    done = false;
    yield = true;
    hasValue = false;
}

void CVPTranslateBlock::onTextTranslationFinished(QString strText, QString strFrom, QString strTo,
                                                  bool bSuccess, QString strResult)
{
    if (!m_bRequested || m_bAnswered)
        return;
    // The client's signal reaches every connected block, so answers to other requests are dropped
    // here. Two blocks waiting for the same text and pair both accept the first such answer.
    if (strText != m_requestText || strFrom != sourceCode() || strTo != targetCode())
        return;
    m_bAnswered = true;
    // After a failure m_result stays empty, as it was cleared when the request was made.
    if (bSuccess)
        m_result = strResult;
}

void CVPTranslateBlock::reset()
{
    // Disconnects while m_bRequested still tells that there is a connection. A late answer to the
    // dropped request then no longer reaches this block.
    disconnectClient();
    m_bRequested = false;
    m_bAnswered = false;
    m_result.clear();
}

QString CVPTranslateBlock::code(const QString &language)
{
    // The literal words stand unless a reporter is plugged in and yields code of its own.
    QString words = m_words.literalText;
    QString reporter;
    if (reporterCode(m_words.reporter, language, reporter))
        words = reporter;
    return pythonLine(language, m_pattern,
                      {PythonText::quoted(words), PythonText::quoted(m_languageName)});
}

void CVPTranslateBlock::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_words, PrimText, exported);
    // The language menu is a block of its own and needs an id. Without an engine the id is derived
    // from this block's, and the LANGUAGE input and the entry in blocks must both use it.
    const QString menuId =
        m_pEngine ? m_pEngine->generateGUID() : m_strGUID + QStringLiteral("-menu");
    inputs.insert(QStringLiteral("LANGUAGE"), QJsonArray{1, menuId});
    // Scratch is given the target language only. When translating into Chinese that is "zh-cn",
    // and the chosen source language is not written.
    const QString code = TranslateLanguages::scratchCode(m_bToChinese ? chinese() : m_languageCode);
    blocks.insert(menuId,
                  QJsonObject{{QStringLiteral("opcode"), QStringLiteral("translate_menu_languages")},
                              {QStringLiteral("next"), QJsonValue()},
                              {QStringLiteral("shadow"), true},
                              {QStringLiteral("topLevel"), false},
                              {QStringLiteral("inputs"), QJsonObject()},
                              {QStringLiteral("fields"),
                               QJsonObject{{QStringLiteral("languages"),
                                            QJsonArray{code, QJsonValue()}}}}});
    writeBlock(blocks, QStringLiteral("translate_getTranslate"), inputs, QJsonObject(), exported);
}
