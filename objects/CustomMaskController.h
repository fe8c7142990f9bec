#pragma once

#include <QImage>
#include <QString>

class ICustomMaskHost;

// The user's own masks: grey pictures made from the selected object by one of
// five rules (UtilFunction::imageToMaskType) or from the image selection,
// saved as "<stamp>_l.png" with a thumbnail "<stamp>_s.png" in the custom mask
// folder and entered in its list (the material library keeps "mask.dat").
class CCustomMaskController
{
public:
    explicit CCustomMaskController(ICustomMaskHost *host);

    // The largest side of a mask's source picture.
    static constexpr int kMaxSourceSide = 1000;

    // Saves a mask of the custom-mask page's source (filled from the selected
    // object when empty) by maskType and the brightness offset factor; true
    // when the mask and its list entry were written.
    bool setCustomMaskObject(int maskType, int factor);
    // Saves the image selection's mask ("create_mask") as a custom mask; asks
    // for the login first. True when it was written.
    bool selectCustomMask();
    // The selected shape or Bezier path saved as a custom mask through the
    // image selection ("create_mask"), which is dropped again; the shape stays selected.
    void createCustomMaskByShapeOrBezierpen();
    // Whether the selected object is a shape or Bezier path, the objects
    // createCustomMaskByShapeOrBezierpen turns into a mask.
    bool hasShapeForMask();
    // The selected object's preview (fitted into 1000 x 1000) saved as
    // "test.png" in the custom mask folder; false without an object or preview.
    bool getObjectMaskData();
    // The mask an online request with transparent pixels sends: the alpha of
    // the page's selection, fitted into 1000 x 1000 when image is larger,
    // saved as "<stamp>_l.png" and named in the online-process record
    // ("MaskFile", "bMask"). No list entry. False when nothing was saved.
    bool saveMaskFile(const QImage &image);
    void emptyMaskObject();
    void showCustomMaskDialog();
    void rebuildMaskObject();
    void doDeleteCustomMaskFile(const QString &fileName, int itemIndex);
    int listMaskTypeIndex() const { return m_listMaskTypeIndex; }
    void setListMaskTypeIndex(int index) { m_listMaskTypeIndex = index; }

    // The common tail of both saves: the mask and its thumbnail (a copy up to
    // 10000 pixels, else fitted into 100 x 100) under a stamp no other mask of
    // the folder has, then the list entry. False when a step failed.
    bool saveCustomMask(const QString &folder, const QImage &mask);
    // "yyyyMMddhhmmsszzz" of now, moved on by milliseconds while a mask of the
    // folder already has it.
    static QString freeStamp(const QString &folder);

private:
    QImage sourceFromSelectedObject();

    ICustomMaskHost *m_host;
    int m_listMaskTypeIndex = 1;
};
