#pragma once

#include <climits>
#include <cstdio>

#include <unistd.h>

// The path of the file an open descriptor refers to, as the kernel tells it,
// for the stand-ins of C library calls that act on one file only. Safe to
// call from inside any such call: it allocates nothing.
struct DescriptorPath
{
    explicit DescriptorPath(int fd)
    {
        char link[32];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, path, sizeof path - 1);
        known = n >= 0;
        path[known ? n : 0] = '\0';
    }

    bool known;
    char path[PATH_MAX];
};
