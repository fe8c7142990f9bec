// The word card's editing: its settings rows, its attributes with their undo
// commands, the recorder's actions and the card's own data operations.

#include "plugins/glossbox/WBEngTranslateEx.h"

#include "plugins/glossbox/EngTranslateChangeCommandEx.h"
#include "plugins/glossbox/StarDict.h"

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// These ids tie the three rows together: GetSettingJson sends them out with the rows, and
// SetSettingJson looks the answers up by the same strings.
const QString kWordRow = QStringLiteral("idWordString");
const QString kWordColourRow = QStringLiteral("idWordColor");
const QString kSymbolColourRow = QStringLiteral("idSymbolColor");

QString translated(const char *key, const char *english)
{
    IFramework *framework = GetFramework();
    const QString fallback = QString::fromLatin1(english);
    return framework ? framework->translate(QString::fromLatin1(key), fallback) : fallback;
}

// Packs one value the way SetAttribute expects to read it. The stream version is pinned here and
// again in SetSettingJson's reader; the two must stay equal, or the bytes could be read in a
// different layout.
template <typename T>
QByteArray streamed(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << value;
    return bytes;
}

} // namespace

CEnglishtranslateDataInterface::~CEnglishtranslateDataInterface() = default;

// Rebuilds the card's text from its tokens, since the text itself is not stored. Nothing is put
// between the tokens, so a space shows up in the result only if it is itself part of m_words.
QString CWBEngTranslateEx::joinedWords() const
{
    QString text;
    for (const QString &word : m_words)
        text += word;
    return text;
}

// Does the same split and lookup as SetTranslateDlg but changes nothing on the card. The phonetics
// that TranslateWords returns are dropped and only the meaning is kept.
QString CWBEngTranslateEx::meaningOf(const QString &text) const
{
    QString meaning;
    TranslateWords(SplitWords(text), meaning);
    return meaning;
}

// Collects the payload that the caller's function writes, then passes it on with the action
// number. DoPlaybackActionEx reads the fields back in the order they were written, so a changed
// writer needs the same change in its case there.
void CWBEngTranslateEx::record(int action, const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    write(out);
    RecordAction(action, bytes);
}

// --- settings rows ----------------------------------------------------------------

bool CWBEngTranslateEx::GetSettingJson(QString &out)
{
    // Colours travel as #AARRGGBB, so the alpha part survives the trip to the panel and back;
    // opaque red is #ffff0000. The word row's pattern admits Latin letters and spaces only, and an
    // empty text also matches it.
    const QJsonArray rows{
        GetSettingJsonInput(kWordRow, QStringLiteral("IDS_GLOSSBOX_WORD"), joinedWords(), QStringLiteral("text"),
                            QString(), QString(), QStringLiteral("[a-zA-Z ]*")),
        GetSettingJsonColorPicker(kWordColourRow, QStringLiteral("IDS_GLOSSBOX_WORD_COLOR"),
                                  m_wordPen.color().name(QColor::HexArgb)),
        GetSettingJsonColorPicker(kSymbolColourRow, QStringLiteral("IDS_GLOSSBOX_SYMBOL_COLOR"),
                                  m_phoneticPen.color().name(QColor::HexArgb))};
    out = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}}).toJson());
    return true;
}

// Applies the rows present in the JSON and leaves the others as they are. With undo each row goes
// through SetAttribute, which wraps the change in a command; without it the setters are called
// directly and nothing reaches the undo stack from here. The answer is false only when the JSON
// does not parse.
bool CWBEngTranslateEx::SetSettingJson(const QString &json, bool record, bool undo)
{
    QMap<QString, QString> values;
    if (!ParseSettingJson(json, values))
        return false;
    IFramework *framework = GetFramework();
    // Two or more rows are bundled so that one undo takes them back together; a single row needs
    // no group. The flag is computed once and tested again at the end, which keeps beginUndoGroup
    // and endUndoGroup paired.
    const bool group = values.size() > 1 && undo && framework;
    if (group)
        framework->beginUndoGroup(QStringLiteral("IDS_ITEM_SET_ATTRIBUTE"));
    // The attribute reads its value from a stream, as the framework hands it over.
    const auto viaAttribute = [&](int id, const QByteArray &bytes) {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        SetAttribute(id, in, record);
    };
    if (values.contains(kWordRow)) {
        QString text = values.value(kWordRow);
        if (undo) {
            viaAttribute(AttributeText, streamed(text));
        } else {
            // The meaning is looked up separately because setContent leaves a phrase with its
            // previous one. SetDetailInfo must come second to overwrite it, and it is the only
            // call of the two that lays the card out.
            const QString meaning = meaningOf(text);
            setContent(text, false, false);
            SetDetailInfo(meaning, m_showDetail, true, false);
        }
    }
    if (values.contains(kWordColourRow)) {
        QColor colour(values.value(kWordColourRow));
        if (undo)
            viaAttribute(AttributeWordColour, streamed(colour));
        else
            setEnglistClr(colour, true, false);
    }
    if (values.contains(kSymbolColourRow)) {
        QColor colour(values.value(kSymbolColourRow));
        if (undo)
            viaAttribute(AttributePhoneticColour, streamed(colour));
        else
            setPronunceClr(colour, true, false);
    }
    if (group)
        framework->endUndoGroup();
    return true;
}

// --- attributes -------------------------------------------------------------------

bool CWBEngTranslateEx::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    // The base class is asked first, and an id it accepts never reaches the commands below. For
    // the two snapshot ids the card adds its own part after the base has succeeded.
    if (CBaseObject::SetAttribute(id, stream, record, undo)) {
        if (id == ATTR_SNAPSHOT) {
            // Text and both colours are remembered, but not the detail text; restoring looks the
            // meaning up again from the text.
            m_snapshotText = joinedWords();
            m_snapshotWordColour = m_wordPen.color();
            m_snapshotPhoneticColour = m_phoneticPen.color();
        } else if (id == ATTR_RESTORE_SNAPSHOT) {
            QString text = m_snapshotText;
            const QString meaning = meaningOf(text);
            // Restoring calls the setters directly with recording off, so this part adds neither
            // an undo command nor a recorder action.
            setContent(text, false, false);
            SetDetailInfo(meaning, m_showDetail, true, false);
            QColor word = m_snapshotWordColour;
            QColor phonetic = m_snapshotPhoneticColour;
            setEnglistClr(word, true, false);
            setPronunceClr(phonetic, true, false);
        }
        return true;
    }
    // An attribute id needs an entry in supportedActions as well as a case in the switch; with
    // only the case it is refused here.
    if (!supportedActions().contains(id))
        return false;
    // The cases only gather old and new values and change nothing on the card. Each reads its
    // value before creating the command, so a bad stream returns with nothing allocated and
    // nothing altered.
    CEngTranslateChangeCommandEx *command = nullptr;
    switch (id) {
    case AttributeText: {
        QString text;
        if (!BoundedStream::readString(stream, text))
            return false;
        command = new CEngTranslateChangeCommandEx(this, CEngTranslateChangeCommandEx::KindText);
        command->m_oldText = joinedWords();
        command->m_newText = text;
        // The old detail is saved beside the old text because it cannot always be derived from it:
        // a phrase may carry a meaning that came from elsewhere. The show flag is the same on both
        // sides, as a text edit does not switch it.
        command->m_oldDetail = m_detail;
        command->m_newDetail = meaningOf(text);
        command->m_oldShow = m_showDetail;
        command->m_newShow = m_showDetail;
        command->setText(translated("IDS_ENGLISH_MODIFY_CONTENT", "Modify Content"));
        break;
    }
    case AttributeWordColour:
    case AttributePhoneticColour: {
        QColor colour;
        if (!BoundedStream::readColor(stream, colour))
            return false;
        const bool word = id == AttributeWordColour;
        command = new CEngTranslateChangeCommandEx(
            this, word ? CEngTranslateChangeCommandEx::KindWordColour : CEngTranslateChangeCommandEx::KindPhoneticColour);
        if (word) {
            command->m_oldWordColour = m_wordPen.color();
            command->m_newWordColour = colour;
            command->setText(translated("IDS_ENGLISH_MODIFY_ENGLISH_CLR", "Modify English Color"));
        } else {
            command->m_oldPhoneticColour = m_phoneticPen.color();
            command->m_newPhoneticColour = colour;
            command->setText(translated("IDS_ENGLISH_MODIFY_PRONUNCE_CLR", "Modify Pronunce Color"));
        }
        break;
    }
    default:
        return false;
    }
    // The push runs the command's redo at once, which makes the change.
    if (undo) {
        CUndoRedo::GetInstance()->push(command);
    } else {
        // Without undo the command merely carries the change: it runs once and is deleted here,
        // since nothing else has taken it over.
        command->redo();
        delete command;
    }
    // A writable stream is rewound and its first four bytes are overwritten with a zero qint32, so
    // the value must have been read by now. SetSettingJson passes streams over constant byte
    // arrays, which are read-only and stay untouched.
    if (QIODevice *device = stream.device()) {
        if (device->isWritable() && device->seek(0))
            stream << qint32(0);
    }
    if (id != AttributeText)
        update();
    return true;
}

// --- the recorder's actions -------------------------------------------------------

bool CWBEngTranslateEx::DoPlaybackActionEx(int action, QDataStream &stream)
{
    // Each case reads its whole payload before touching the card, so a cut-off record answers
    // false and leaves everything as it was. The setters run with recordIt false; otherwise
    // playing an action back would record it again.
    switch (action) {
    case ActionContent: {
        QString text, detail;
        bool show = true;
        if (!BoundedStream::readString(stream, text) || !BoundedStream::readString(stream, detail))
            return false;
        stream >> show;
        if (stream.status() != QDataStream::Ok)
            return false;
        // setContent may fill in a meaning from the dictionary, so the recorded detail has to be
        // set after it to win.
        setContent(text, false, false);
        SetDetailInfo(detail, show, true, false);
        return true;
    }
    case ActionWordColour:
    case ActionPhoneticColour: {
        QColor colour;
        if (!BoundedStream::readColor(stream, colour))
            return false;
        if (action == ActionWordColour)
            setEnglistClr(colour, true, false);
        else
            setPronunceClr(colour, true, false);
        return true;
    }
    case ActionWordFont:
    case ActionPhoneticFont: {
        QFont font;
        if (!BoundedStream::readFont(stream, font))
            return false;
        if (action == ActionWordFont)
            SetEnglishFont(font, true, false);
        else
            SetPronunceFont(font, true, false);
        return true;
    }
    case ActionDialog: {
        QString text, detail;
        QFont wordFont, phoneticFont;
        bool show = true;
        // The order is that of RecordDlgInfoEx: text, word font, phonetic font, detail, show flag.
        if (!BoundedStream::readString(stream, text) || !BoundedStream::readFont(stream, wordFont) ||
            !BoundedStream::readFont(stream, phoneticFont) || !BoundedStream::readString(stream, detail))
            return false;
        stream >> show;
        if (stream.status() != QDataStream::Ok)
            return false;
        // The first three calls suppress the layout and SetDetailInfo does it once, when text,
        // fonts and detail are all in place.
        setContent(text, false, false);
        SetEnglishFont(wordFont, false, false);
        SetPronunceFont(phoneticFont, false, false);
        SetDetailInfo(detail, show, true, false);
        return true;
    }
    default:
        return false;
    }
}

// --- the card's data operations ---------------------------------------------------

QVector<QString> CWBEngTranslateEx::GetEnglishString()
{
    return m_words;
}

bool CWBEngTranslateEx::MakeSureDialogExsit(QString name)
{
    Q_UNUSED(name)
    return true;
}

void CWBEngTranslateEx::NotifyAttributeUpdate()
{
}

QFont CWBEngTranslateEx::GetEnglishFont()
{
    return m_wordFont;
}

QFont CWBEngTranslateEx::GetPronunceFont()
{
    return m_phoneticFont;
}

QVector<QString> CWBEngTranslateEx::GetEnglishVector()
{
    return m_words;
}

QVector<QString> CWBEngTranslateEx::GetProunceVector()
{
    return m_phonetics;
}

void CWBEngTranslateEx::GetDetailInfo(QString &detail, bool &show)
{
    detail = m_detail;
    show = m_showDetail;
}

void CWBEngTranslateEx::SetEnglishFont(QFont &font, bool relayout, bool recordIt)
{
    if (recordIt)
        record(ActionWordFont, [&](QDataStream &out) { out << font; });
    m_wordFont = font;
    // The point size is held apart from the font, so the two must be changed together.
    m_wordPointSize = font.pointSizeF();
    if (relayout)
        ResizeLayout();
}

void CWBEngTranslateEx::SetPronunceFont(QFont &font, bool relayout, bool recordIt)
{
    if (recordIt)
        record(ActionPhoneticFont, [&](QDataStream &out) { out << font; });
    m_phoneticFont = font;
    m_phoneticPointSize = font.pointSizeF();
    if (relayout)
        ResizeLayout();
}

// Replaces the words alone; m_phonetics still belongs to the old words until SetProunceVector
// follows. SetTranslateDlg passes relayout false to both, so no layout sees a mismatched pair.
void CWBEngTranslateEx::SetEnglishVector(QVector<QString> &words, bool relayout, bool unused)
{
    Q_UNUSED(unused)
    m_words = words;
    if (relayout)
        ResizeLayout();
}

void CWBEngTranslateEx::SetProunceVector(QVector<QString> &phonetics, bool relayout, bool unused)
{
    Q_UNUSED(unused)
    m_phonetics = phonetics;
    if (relayout)
        ResizeLayout();
}

// Splits the text, stores the tokens, looks them up and stores the phonetics, without laying out
// or repainting. The caller has to follow with a layout, as setContent does when asked or
// SetDetailInfo does in its place.
void CWBEngTranslateEx::SetTranslateDlg(QString text, bool unused)
{
    Q_UNUSED(unused)
    QVector<QString> tokens = SplitWords(text);
    SetEnglishVector(tokens, false, false);
    QString meaning;
    QVector<QString> phonetics = TranslateWords(m_words, meaning);
    // A phrase keeps the meaning it had.
    if (!IsPhrase(m_words))
        SetDetailInfo(meaning, m_showDetail, false, false);
    SetProunceVector(phonetics, false, false);
}

void CWBEngTranslateEx::setContent(QString &text, bool relayout, bool recordIt)
{
    SetTranslateDlg(text, false);
    if (relayout)
        ResizeLayout();
    // Recording waits until the lookup is done, because the action carries the resulting detail
    // and not just the text. The colour and font setters can record first, as their payload is the
    // argument itself.
    if (recordIt)
        RecordAttributeInfo(text, m_detail, m_showDetail);
}

void CWBEngTranslateEx::setEnglistClr(QColor &colour, bool updateIt, bool recordIt)
{
    if (recordIt)
        record(ActionWordColour, [&](QDataStream &out) { out << colour; });
    // Only the pen changes and no size depends on it here, so a repaint is enough and no layout is
    // run.
    m_wordPen.setColor(colour);
    if (updateIt)
        update();
}

void CWBEngTranslateEx::setPronunceClr(QColor &colour, bool updateIt, bool recordIt)
{
    if (recordIt)
        record(ActionPhoneticColour, [&](QDataStream &out) { out << colour; });
    m_phoneticPen.setColor(colour);
    if (updateIt)
        update();
}

// Records nothing; the dialog action is written by RecordDlgInfoEx, which also carries the detail
// and its show flag.
void CWBEngTranslateEx::RecordDlgInfo(QString text, QFont wordFont, QFont phoneticFont)
{
    Q_UNUSED(text)
    Q_UNUSED(wordFont)
    Q_UNUSED(phoneticFont)
}

void CWBEngTranslateEx::RecordDlgInfoEx(QString text, QFont wordFont, QFont phoneticFont, QString detail, bool show)
{
    record(ActionDialog, [&](QDataStream &out) { out << text << wordFont << phoneticFont << detail << show; });
}

void CWBEngTranslateEx::RecordAttributeInfo(QString text, QString detail, bool show)
{
    // The ActionContent case reads these three fields in this order.
    record(ActionContent, [&](QDataStream &out) { out << text << detail << show; });
}

// Callers that change several things at once make this their last call with relayout true, so a
// single layout covers all of them.
void CWBEngTranslateEx::SetDetailInfo(QString detail, bool show, bool relayout, bool unused)
{
    Q_UNUSED(unused)
    m_detail = detail;
    m_showDetail = show;
    if (relayout)
        ResizeLayout();
}
