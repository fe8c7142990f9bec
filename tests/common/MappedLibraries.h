#pragma once

// Whether the process has a shared object mapped whose file name contains
// `part`: tests of libraries opened on first use ask it before and after.

#include <cstring>
#include <link.h>

namespace vmctest {

inline bool isMapped(const char *part)
{
    struct Search
    {
        const char *part;
        bool found;
    } search{part, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace vmctest
