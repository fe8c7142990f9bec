/*
 * Maps the translation service's language codes to Scratch's. The table is built once from three
 * groups: codes that differ, codes that are alike in both, and codes without a Scratch
 * counterpart. scratchCode reads it and falls back to English.
 */
#include "blockrunner/blocks/translate/TranslateLanguages.h"

#include <QStringList>

namespace TranslateLanguages {

const QMap<QString, QString> &table()
{
    static const QMap<QString, QString> codes = [] {
        QMap<QString, QString> map{
            {QStringLiteral("cn"), QStringLiteral("zh-cn")},
            {QStringLiteral("cht"), QStringLiteral("zh-tw")},
            {QStringLiteral("no"), QStringLiteral("nb")},
        };
        const QStringList same = QStringLiteral(
            "am ar az bg ca cs cy da de el en es et eu fa fi fr ga gd gl he hr hu id is it ja ko "
            "lt lv mi nl pl pt ro ru sk sl sr sv th tr uk vi zu").split(QLatin1Char(' '));
        for (const QString &code : same)
            map.insert(code, code);
        const QStringList none = QStringLiteral(
            "af ba be bem bi bn bs ceb co crs ee eo fil fj fy gu ha haw hi ht hy ig jv jy ka kek "
            "kg kk km kn ku ky la lb lg ln lo mg mhr mk ml mn mr mrj ms mt mww my nb ne ny om os "
            "otq pa pap ps rn rw sd sg si sm sn so sq st su sw ta te tg ti tig tk tn to tpi ts tt "
            "tw ty udm ur uy uz war xh yi yo yua yue").split(QLatin1Char(' '));
        // An empty entry keeps the code known to the table while marking that Scratch lacks it.
        for (const QString &code : none)
            map.insert(code, QString());
        return map;
    }();
    return codes;
}

QString scratchCode(const QString &serviceCode)
{
    // An unknown key also reads as empty, so both cases share one fallback: "cht" gives "zh-tw",
    // while "af" gives "en".
    const QString code = table().value(serviceCode);
    return code.isEmpty() ? QStringLiteral("en") : code;
}

} // namespace TranslateLanguages
