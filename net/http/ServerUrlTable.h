#pragma once

#include <QString>

#include <array>

// The addresses of the back end's endpoints, one per slot. Every request layer
// holds its own copy, filled by its owner; a request reads its slot and never
// builds an endpoint address itself. An empty slot is sent all the same and
// fails like any other unreachable address.
class CServerUrlTable
{
public:
    enum Slot {
        Login = 0,
        UserInfo = 1,
        Upload = 2,
        FaceSeparate = 3,
        Stylize = 4,
        Cutout = 5,
        SplitSky = 6,
        SuperResolution = 7,
        MaterialClassList = 8,
        MaterialCatagoryList = 9,
        MaterialItemList = 10,
        MaterialDownload = 11,
        QueryParam = 12,
        PartnerLogin = 14,
        MessageList = 15,
        ViewMessage = 16,
        RetouchSkin = 17,
        LiquifyFace = 18,
        FaceBeauty = 19,
        FaceTidyup = 20,
        FaceMakeup = 21,
        AIGCStyleList = 24,
        AIGCRandom = 25,
        AIGCTxtGenerateImg = 26,
        AIGCImgGenerateImg = 27,
        AIGCImgGenerateImgPCMask = 28,
        CanvasInfo = 29,
        UserFavorite = 30,
        AIGCImgGenerateImgByTurbo = 31,
        AIGCExtras = 32,
        AIGCExtrasFace = 33,
        AIGCImgGenerateImgByPC = 34,
        AIGCInpaintByTurbo = 35,
        HomePopUrl = 36,
        UserShareUrl = 38,
        SlotCount = 39
    };

    const QString &url(Slot slot) const { return m_urls[slot]; }
    void setUrl(Slot slot, const QString &url) { m_urls[slot] = url; }

    bool operator==(const CServerUrlTable &other) const { return m_urls == other.m_urls; }

private:
    std::array<QString, SlotCount> m_urls;
};
