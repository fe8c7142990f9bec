/*
 * Builds a fixed-size dark button out of two child labels, an icon and a translated text. The
 * constructor places both once, from the application's width, height and font ratios, and uses no
 * layout.
 */
#include "canvas/PortraitSaveBtn.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <QLabel>
#include <QPixmap>

QString CPortraitSaveBtn::iconPath()
{
    QString skin = CKVAppSetting::GetInstance()->getCommonSkinPath();
    // An empty skin path stays empty, leaving the bare file name; otherwise a slash is added only
    // where missing.
    if (!skin.isEmpty() && !skin.endsWith(QLatin1Char('/')))
        skin += QLatin1Char('/');
    return toLocalPath(skin + QStringLiteral("image_sucess_save.png"));
}

CPortraitSaveBtn::CPortraitSaveBtn(QWidget *parent) : QPushButton(parent)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    const double f = setting->getFontSizeRatio();
    setStyleSheet(QStringLiteral("QPushButton {background-color: #444444; border-radius:%1; border-color: #4C000000}")
                      .arg(w * 4, 0, 'g'));

    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(iconPath()));
    icon->setScaledContents(true);
    // The side takes the width ratio both ways, so the icon stays square. With ratios of 1 it is
    // 20 by 20 at y (48 - 20) * 0.5 = 14.
    icon->setGeometry(int(w * 38), int((h * 48 - w * 20) * 0.5), int(w * 20), int(w * 20));

    auto *text = new QLabel(this);
    QFont font(setting->getFontFamily());
    // setPixelSize needs a positive value, hence the floor of 1.
    font.setPixelSize(qMax(1, int(f * 16)));
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("QLabel {color:#FFFFFF}"));
    text->setAlignment(Qt::AlignVCenter);
    text->setText(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_ANIMATEDIMAGE_SAVE_TIPS"),
                                                          QStringLiteral("Save OK")));
    text->setGeometry(int(w * 66), int(h * 16), int(w * 100), int(h * 16));

    resize(int(w * 170), int(h * 48));
}
