// Writes the program's sRGB working-space profile ("sRGB IEC61966-2.1", made by
// lcms2) to the path given; run at build time into share/colorspace.
#include <lcms2.h>

#include <cstdio>

// Returns 2 for a wrong argument count, 1 when the profile cannot be built or written, and 0 on
// success.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.icc>\n", argv[0]);
        return 2;
    }
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsMLU *description = cmsMLUalloc(nullptr, 1);
    cmsMLU *copyright = cmsMLUalloc(nullptr, 1);
    // The chain stops at the first failure, so no null handle reaches the calls after the checks.
    bool ok = profile && description && copyright
              && cmsMLUsetASCII(description, "en", "US", "sRGB IEC61966-2.1")
              && cmsMLUsetASCII(copyright, "en", "US", "No copyright, use freely")
              && cmsWriteTag(profile, cmsSigProfileDescriptionTag, description)
              && cmsWriteTag(profile, cmsSigCopyrightTag, copyright);
    if (ok) {
        // The version is part of the header the save writes, so it must be set before it.
        cmsSetProfileVersion(profile, 2.1);
        ok = cmsSaveProfileToFile(profile, argv[1]);
    }
    // cmsWriteTag stores its own copy, so both texts are still freed here, on success and failure
    // alike.
    if (description)
        cmsMLUfree(description);
    if (copyright)
        cmsMLUfree(copyright);
    if (profile)
        cmsCloseProfile(profile);
    if (!ok) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
