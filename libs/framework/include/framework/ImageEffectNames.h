#pragma once

#include <QLatin1String>

// The effect names of the image-effect commands and their command codes: the
// window's table (a name picks the code of a one-click effect), and the effect
// id by which a picture tells a command's one-parameter form.
struct ImageEffectName
{
    int code;
    const char *name;
};

inline constexpr ImageEffectName kImageEffectNames[] = {
    {0, "Image_Effect_grey"},          {1, "Image_Effect_constrast"},      {2, "Image_Effect_brighness"},
    {3, "Image_Effect_blur"},          {4, "Image_Effect_sharp"},          {5, "Image_Effect_mask"},
    {6, "Image_Effect_frame"},         {7, "Image_Effect_replace_image"},  {8, "Image_Effect_filter"},
    {9, "Image_Effect_pencil"},        {10, "Image_Effect_negative"},      {11, "Image_Effect_glass"},
    {12, "Image_Effect_spreadimage"},  {13, "Image_Effect_ripple"},        {14, "Image_Effect_Spiral"},
    {15, "Image_Effect_rotate3d"},     {16, "Image_Effect_roll"},          {17, "Image_Effect_mosaic"},
    {18, "Image_Effect_original"},     {19, "Image_Effect_thumb"},         {20, "Image_Effect_custom"},
    {21, "Image_Effect_3DGray"},       {22, "Image_Effect_filter_filter"}, {23, "Image_Effect_Double"},
    {24, "Image_Effect_Diff"},         {25, "Image_Effect_Solarize"},      {26, "Image_Effect_HSL"},
    {27, "Image_Effect_blurmore"},     {28, "Image_Effect_USMsharpen"},    {29, "Image_Effect_Edgesharpen"},
    {30, "Image_Effect_Moresharpen"},  {31, "Image_Effect_gaussianblur"},  {32, "Image_Effect_ColorLevel"},
    {33, "Image_Effect_ColorLevel_Auto"}, {34, "Image_Effect_Binarization"}, {100, "Image_Effect_Stylize"},
    {101, "Image_Effect_Wind"},        {102, "Image_Effect_Shake"},        {103, "Image_Effect_Focus_Blur"},
    {106, "Image_Effect_Matting"},     {107, "Image_Effect_GMIC_Filter"},  {111, "Image_Effect_Perspective_Warp"},
};

// The table name of a code; empty for codes without one.
inline QLatin1String imageEffectNameOf(int code)
{
    for (const ImageEffectName &entry : kImageEffectNames) {
        if (entry.code == code)
            return QLatin1String(entry.name);
    }
    return QLatin1String();
}
