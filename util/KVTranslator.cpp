/*
 * Holds one translator object that loads the file of the chosen language and looks texts up by
 * key. InitialTranslator has to come first, as it supplies the application, folder and language
 * list that loading needs; until then lookups give the caller's default text. SetLanguage settles
 * on an index and loadCurrentLanguage swaps the file in. A new file replaces the old one only
 * after it has loaded, so a failed switch keeps the texts in use.
 */
#include "util/KVTranslator.h"

#include "util/KVAppSetting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <iterator>

namespace {

// Lookups find only messages stored under this context, so the translation files have to use the
// same one.
const char *const kContext = "brumelle";

CKVTranslator *g_translator = nullptr;

struct FontName
{
    const char *key;
    const char *family;
};

const FontName kFontNames[] = {
    {"IDS_FONT_STHEITI", "STHeiti"},
    {"IDS_FONT_LIHEI", "LiHei Pro Medium"},
    {"IDS_FONT_LISONG", "LiSong Pro Light"},
    {"IDS_FONT_BIAUKAI", "BiauKai"},
    {"IDS_FONT_LIGOTHIC", "Apple LiGothic Medium"},
    {"IDS_FONT_LISUNG", "Apple LiSung Light"},
    {"IDS_FONT_PMINGLIU", "PMingLiU"},
    {"IDS_FONT_MINGLIU", "MingLiU"},
    {"IDS_FONT_DFKAI-SB", "DFKai-SB"},
    {"IDS_FONT_SIMHEI", "SimHei"},
    {"IDS_FONT_SIMSUN", "SimSun"},
    {"IDS_FONT_NSIMSUN", "NSimSun"},
    {"IDS_FONT_FANGSONG", "FangSong"},
    {"IDS_FONT_KAITI", "KaiTi"},
    {"IDS_FONT_FANGSONG_GB2312", "FangSong_GB2312"},
    {"IDS_FONT_KAITI_GB2312", "KaiTi_GB2312"},
    {"IDS_FONT_JHENGHEI", "Microsoft JhengHei"},
    {"IDS_FONT_YAHEI", "Microsoft YaHei"},
    {"IDS_FONT_LISU", "LiSu"},
    {"IDS_FONT_YOUYUAN", "YouYuan"},
    {"IDS_FONT_STXIHEI", "STXihei"},
    {"IDS_FONT_STKAITI", "STKaiti"},
    {"IDS_FONT_STSONG", "STSong"},
    {"IDS_FONT_STZHONGSONG", "STZhongsong"},
    {"IDS_FONT_STFANGSONG", "STFangsong"},
    {"IDS_FONT_FZSHUTI", "FZShuTi"},
    {"IDS_FONT_FZYAOTI", "FZYaoti"},
    {"IDS_FONT_STCAIYUN", "STCaiyun"},
    {"IDS_FONT_STHUPO", "STHupo"},
    {"IDS_FONT_STLITI", "STLiti"},
    {"IDS_FONT_STXINGKAI", "STXingkai"},
    {"IDS_FONT_STXINWEI", "STXinwei"},
};

} // namespace

// The key is read as Latin-1 but the fallback as UTF-8, so the fallback may contain any character.
QString CKVTranslator::text(const char *key, const char *fallback)
{
    return GetInstance()->getString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

CKVTranslator *CKVTranslator::GetInstance()
{
    if (!g_translator)
        g_translator = new CKVTranslator;
    return g_translator;
}

// Clearing the pointer lets GetInstance make a new object later. That one starts without a
// language and needs InitialTranslator again.
void CKVTranslator::ReleaseInstance()
{
    delete g_translator;
    g_translator = nullptr;
}

// The translator starts empty but is never null, so translate can be called before any file is
// loaded.
CKVTranslator::CKVTranslator()
    : m_translator(new QTranslator(this))
{
}

CKVTranslator::~CKVTranslator()
{
    // m_application is a QPointer and turns null when the application has been destroyed first.
    if (m_installed && m_application)
        m_application->removeTranslator(m_translator);
}

void CKVTranslator::InitialTranslator(QCoreApplication *application, const QString &languageFolder,
                                      int index)
{
    m_application = application;
    m_languageFolder = languageFolder;
    // The list has to be in place before SetLanguage, which checks the index against it and takes
    // the file name from it.
    m_languages = CKVAppSetting::GetInstance()->getLanguageList();
    SetLanguage(index);
}

// Asks the loaded file directly, not the application's installed translators. An unknown key gives
// an empty text, which getString replaces with its default.
QString CKVTranslator::translate(const QString &key) const
{
    return m_translator->translate(kContext, key.toLatin1().constData(), nullptr, -1);
}

// With pseudo translation on, "Save" has 4 letters and gets (16 + 9) / 10 = 2 more, giving
// "⟦SaveSa⟧". An empty text stays empty, without brackets.
QString CKVTranslator::getString(const QString &key, const QString &defaultText)
{
    const QString translated = translate(key);
    const QString text = translated.isEmpty() ? defaultText : translated;
    if (!m_pseudo || text.isEmpty())
        return text;
    // Lengthened with its own letters: no new break opportunities, like a long compound word.
    const int extra = (text.size() * 4 + 9) / 10;
    QString longer = text;
    while (longer.size() < text.size() + extra)
        longer += text.left(text.size() + extra - longer.size());
    return QStringLiteral("\u27e6") + longer + QStringLiteral("\u27e7");
}

void CKVTranslator::setPseudoTranslation(bool on)
{
    m_pseudo = on;
}

QString CKVTranslator::getString(const QString &key)
{
    return getString(key, QString());
}

// The language list has a fixed order: 1 is Chinese as used in China, 2 is German and 0 stands for
// every other system language. On a German system with a list of two, index 2 does not exist and 0
// is taken.
void CKVTranslator::SetLanguage(int index)
{
    if (index < 0 || index >= m_languages.size()) {
        const QLocale locale;
        if (locale.language() == QLocale::Chinese && locale.country() == QLocale::China)
            index = 1;
        else if (locale.language() == QLocale::German)
            index = 2;
        else
            index = 0;
        // A short language list holds only the first language.
        if (index >= m_languages.size())
            index = 0;
    }
    m_languageIndex = index;
    loadCurrentLanguage();
}

void CKVTranslator::loadCurrentLanguage()
{
    // The index cannot be negative here, as SetLanguage has replaced such values. An empty
    // language list ends here as well.
    if (!m_application || m_languageIndex >= m_languages.size())
        return;
    // A file that does not load leaves the previous texts in place, so the new one
    // is read aside first.
    auto *loaded = new QTranslator(this);
    if (!loaded->load(QStringLiteral("translator_") + m_languages.at(m_languageIndex), m_languageFolder)) {
        delete loaded;
        return;
    }
    // The empty translator from the constructor was not installed, so the first load has nothing
    // to remove.
    if (m_installed)
        m_application->removeTranslator(m_translator);
    delete m_translator;
    m_translator = loaded;
    m_installed = m_application->installTranslator(m_translator);
}

int CKVTranslator::GetLanguage() const
{
    return m_languageIndex;
}

// Uses fixed numbers and does not look at the loaded list. Chinese outside China gives -1 here,
// while SetLanguage falls back to 0 for it.
int CKVTranslator::GetOSLanguage() const
{
    const QLocale locale;
    if (locale.language() == QLocale::Chinese)
        return locale.country() == QLocale::China ? 1 : -1;
    if (locale.language() == QLocale::English)
        return 0;
    if (locale.language() == QLocale::German)
        return 2;
    return -1;
}

int CKVTranslator::GetLanguageCount() const
{
    return m_languages.size();
}

// Reads the current language's file again, for instance after it has changed on disk; if that
// fails, the present texts stay.
void CKVTranslator::ReloadTranslator()
{
    loadCurrentLanguage();
}

// The family has to match exactly, including case: "simsun" is not found and comes back as it is.
QString CKVTranslator::GetFontDisplayName(const QString &family) const
{
    for (const FontName &font : kFontNames) {
        if (family == QLatin1String(font.family))
            return translate(QLatin1String(font.key));
    }
    return family;
}
