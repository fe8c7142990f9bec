/*
 * Answers, from a page's QML file name alone, what a dialog page needs beyond the common set:
 * context items, online material models, flags, a picture provider and whether shortcuts go off.
 * Constant tables hold the answers, and each public function scans one of them from top to bottom.
 * The functions that return a list collect every matching row, so a page may stand in a table
 * several times and row order becomes result order; the picture provider lookup stops at its first
 * match. Nothing is kept between calls, and a name that no row matches gives an empty result or
 * false.
 */
#include "ui/DialogPageTable.h"

namespace {

using Item = DialogContextItem;

// How a row's page name is matched.
enum class PageMatch { Exact, Contains };

// One row stands for one item, not for one page: KvSetup.qml has two rows and so gets ShortcutList
// and then ColorSpace. Moving a row changes the order in which contextItems returns that page's
// items, and a row entered twice would return its item twice.
const struct
{
    const char *page;
    // A Contains row treats its page text as a fragment and covers a family of pages, on top of
    // any Exact rows. KvPsdLayerStyleTextureBox.qml gets PhotoList from its own row and then
    // LayerStyle from the KvPsdLayerStyle fragment further down.
    PageMatch match;
    Item item;
} kContextRows[] = {
    {"KvMotionPathSelection.qml", PageMatch::Exact, Item::MotionList},
    {"KvAudioRecorder.qml", PageMatch::Exact, Item::SoundController},
    {"KvAudioCutting.qml", PageMatch::Exact, Item::SoundController},
    {"KvEduEqscribeEditor.qml", PageMatch::Exact, Item::EduController},
    {"KvTextToSpeech.qml", PageMatch::Exact, Item::TextToSpeech},
    {"KvBrowseCtrl.qml", PageMatch::Exact, Item::PhotoList},
    {"PuzzleMain.qml", PageMatch::Exact, Item::PhotoList},
    {"KvPsdLayerStyleTextureBox.qml", PageMatch::Exact, Item::PhotoList},
    {"KvPsdLayerStylePatternBox.qml", PageMatch::Exact, Item::PhotoList},
    {"KvPageMoreMain.qml", PageMatch::Exact, Item::PhotoList},
    {"KvShareImage.qml", PageMatch::Exact, Item::PhotoList},
    {"KvObjLayerPresetMaskDialog.qml", PageMatch::Exact, Item::PhotoList},
    {"KvSetup.qml", PageMatch::Exact, Item::ShortcutList},
    {"KvObjectPhotoTransformPanel.qml", PageMatch::Exact, Item::WarpControl},
    {"KvSetup.qml", PageMatch::Exact, Item::ColorSpace},
    {"KvNewImage.qml", PageMatch::Exact, Item::ColorSpace},
    {"KvNewBlankImage.qml", PageMatch::Exact, Item::ColorSpace},
    {"KvColorSpaceMismatch.qml", PageMatch::Exact, Item::ColorSpace},
    {"KvColorSpaceMissing.qml", PageMatch::Exact, Item::ColorSpace},
    {"KvPdfFileOpenDialog.qml", PageMatch::Exact, Item::PdfViewModel},
    // The recorded-actions list comes with the action recorder.
    {"KvActionReplay.qml", PageMatch::Exact, Item::ActionList},
    {"KvObjectPhotoNaturalSaturation.qml", PageMatch::Exact, Item::Toning},
    {"KvObjectPhotoToneSeparation.qml", PageMatch::Exact, Item::Toning},
    {"KvThresholdValue.qml", PageMatch::Exact, Item::Toning},
    {"KvObjectPhotoExposure.qml", PageMatch::Exact, Item::Toning},
    {"KvObjectPhotoOptionalColor.qml", PageMatch::Exact, Item::Toning},
    {"KvObjectPhotoBlackAndWhite.qml", PageMatch::Exact, Item::Toning},
    {"KvObjectPhotoShadowHighLight.qml", PageMatch::Exact, Item::Toning},
    {"KvRightPanelObjcetAdjust.qml", PageMatch::Exact, Item::Toning},
    // The channel dialogs and the two dialogs that list channel names.
    {"KvChannelCreate.qml", PageMatch::Exact, Item::Channels},
    {"KvChannelSpotColorCreate.qml", PageMatch::Exact, Item::Channels},
    {"KvChannelAlphaOption.qml", PageMatch::Exact, Item::Channels},
    {"KvChannelSpotColorOption.qml", PageMatch::Exact, Item::Channels},
    {"KvChannelCopy.qml", PageMatch::Exact, Item::Channels},
    {"KvChannelMoreOptionsPanel.qml", PageMatch::Exact, Item::Channels},
    {"KvColorLevelSetting.qml", PageMatch::Exact, Item::Channels},
    {"KvObjectPhotoBrightnessAdvanceSetting.qml", PageMatch::Exact, Item::Channels},
    {"KvObjAdjustLayer", PageMatch::Contains, Item::AdjustLayer},
    {"KvPsdLayerStyle", PageMatch::Contains, Item::LayerStyle},
    {"KvUsageRecordMoreDialog.qml", PageMatch::Exact, Item::RecordsMore},
    {"KvTextFontReplaceManage.qml", PageMatch::Exact, Item::TextFonts},
    {"KvTextPanel.qml", PageMatch::Exact, Item::TextFonts},
    {"KvRawImageOpen.qml", PageMatch::Exact, Item::RawReader},
    {"KvTextMaterialList.qml", PageMatch::Exact, Item::TextMaterialClasses},
    {"KvOpenSmartBeautyDialog.qml", PageMatch::Exact, Item::LocalCache},
    {"KvThresholdValue.qml", PageMatch::Exact, Item::ToningPictures},
};

const struct
{
    const char *page;
    // Both names are context names that the page's QML refers to by text, so a change here has to
    // be made in the QML too. Two pages can share a pair, as KvNewImage.qml and
    // KvNewBlankImage.qml do.
    const char *listName;
    const char *itemName;
    const char *kind;
} kMaterialRows[] = {
    {"PuzzleMain.qml", "onlineImageListModel", "onlineImageItemModel", "background"},
    {"PuzzleMain.qml", "onlineTextureListModel", "onlineTextureItemModel", "texture"},
    {"PuzzleMain.qml", "smartListModel", "smartItemModel", "smart"},
    {"PuzzleMain.qml", "creativeListModel", "creativeItemModel", "creative"},
    {"KvPsdLayerStyleTextureBox.qml", "onlineTextureListModel", "onlineTextureItemModel", "texture"},
    {"KvPsdLayerStylePatternBox.qml", "onlineImageListModel", "onlineImageItemModel", "background"},
    {"KvNewImage.qml", "onlineTemplateListModel", "onlineTemplateItemModel", "Recommend"},
    {"KvNewImage.qml", "newCreateListModel", "newCreateItemModel", "new_create"},
    {"KvNewBlankImage.qml", "onlineTemplateListModel", "onlineTemplateItemModel", "Recommend"},
    {"KvNewBlankImage.qml", "newCreateListModel", "newCreateItemModel", "new_create"},
    {"KvObjLayerPresetMaskDialog.qml", "maskListModel", "maskItemModel", "mask"},
    {"KvTextMaterialList.qml", "textMaterialListModel", "textMaterialItemModel", "text_material"},
};

// A flag need not identify one page: FilterDialog belongs to both KvObjectRadialBlur.qml and
// KvObjectCircleTransform.qml, so code that sees it can't tell which of the two is open.
const struct
{
    const char *page;
    DialogPageFlag flag;
} kFlagRows[] = {
    {"KvBrowseCtrl.qml", DialogPageFlag::BrowsePage},
    {"PuzzleMain.qml", DialogPageFlag::PuzzlePage},
    {"KvPageMoreMain.qml", DialogPageFlag::PageMorePage},
    {"KvPdfFileOpenDialog.qml", DialogPageFlag::PdfOpenPage},
    {"KvShareImage.qml", DialogPageFlag::SharePage},
    {"KvObjectSettingEffectFocusBlur.qml", DialogPageFlag::BlurPreview},
    {"KvObjectRadialBlur.qml", DialogPageFlag::FilterDialog},
    {"KvObjectCircleTransform.qml", DialogPageFlag::FilterDialog},
    {"KvColorLevelSetting.qml", DialogPageFlag::ColorLevel},
    {"KvObjectPhotoColorSelectionDialog.qml", DialogPageFlag::ColorSelection},
    {"KvPageMoreCropPreview.qml", DialogPageFlag::CropPreview},
};

// Each page may have one row at most, because pictureProvider returns at the first match and a
// second row for the same page would never be reached.
const struct
{
    const char *page;
    const char *provider;
} kPictureProviderRows[] = {
    {"KvPageMoreMain.qml", "WatermarkImage"},
    {"KvPageMoreCropPreview.qml", "CropPreviewImage"},
    {"KvPageMoreWaterMarkPreview.qml", "WatermarkPreviewImage"},
    {"KvPageMoreShowOnePic.qml", "ShowBigPic"},
    {"KvColorLevelSetting.qml", "ColorLevelImage"},
};

// Full file names, compared exactly. A page missing from this list leaves the shortcuts as they
// are.
const char *const kShortcutsOffPages[] = {"KvRawImageOpen.qml", "KvOpenSmartBeautyDialog.qml"};

// Both ways of matching are case-sensitive. A fragment may sit anywhere in the name, not only at
// its start, so a new Contains row should be long enough not to catch unrelated pages.
bool rowMatches(const QString &qmlName, const char *page, PageMatch match)
{
    return match == PageMatch::Exact ? qmlName == QLatin1String(page) : qmlName.contains(QLatin1String(page));
}

} // namespace

QVector<DialogContextItem> DialogPageTable::contextItems(const QString &qmlName)
{
    QVector<DialogContextItem> items;
    // The scan never stops early, since a page's later rows may be far from its first:
    // KvThresholdValue.qml has Toning in the middle of the table and ToningPictures in the last
    // row.
    for (const auto &row : kContextRows) {
        if (rowMatches(qmlName, row.page, row.match))
            items.append(row.item);
    }
    return items;
}

QVector<DialogMaterialModels> DialogPageTable::materialModels(const QString &qmlName)
{
    QVector<DialogMaterialModels> models;
    for (const auto &row : kMaterialRows) {
        // The three literals are turned into QStrings here, so the returned entries own their text
        // and don't point into the table.
        if (qmlName == QLatin1String(row.page))
            models.append({QLatin1String(row.listName), QLatin1String(row.itemName), QLatin1String(row.kind)});
    }
    return models;
}

QVector<DialogPageFlag> DialogPageTable::pageFlags(const QString &qmlName)
{
    QVector<DialogPageFlag> flags;
    // Rows are compared one by one without an early exit, so giving a page a second flag takes
    // only another row.
    for (const auto &row : kFlagRows) {
        if (qmlName == QLatin1String(row.page))
            flags.append(row.flag);
    }
    return flags;
}

QString DialogPageTable::pictureProvider(const QString &qmlName)
{
    for (const auto &row : kPictureProviderRows) {
        if (qmlName == QLatin1String(row.page))
            return QLatin1String(row.provider);
    }
    // A null QString, for which isEmpty() is true, tells the caller that the page has no provider
    // of its own.
    return QString();
}

bool DialogPageTable::turnsShortcutsOff(const QString &qmlName)
{
    // Both listed names are tried before the answer is false; an empty name matches neither of
    // them.
    for (const char *page : kShortcutsOffPages) {
        if (qmlName == QLatin1String(page))
            return true;
    }
    return false;
}
