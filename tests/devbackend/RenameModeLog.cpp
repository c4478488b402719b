// Preloaded into the devbackend by TestDevBackendHardening: before each rename or link it writes to the file named
// by VELMORA_RENAME_LOG the permission bits the file has at that moment and the name it is getting, so the test can
// see whether the state file was ever readable by others on its way to its name (an unnamed temporary file gets
// its name by a link of /proc/self/fd/N).
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

void note(const char *from, const char *to)
{
    const char *log = getenv("VELMORA_RENAME_LOG");
    struct stat info;
    if (!log || stat(from, &info) != 0)
        return;
    FILE *out = fopen(log, "a");
    if (!out)
        return;
    fprintf(out, "%o %s\n", static_cast<unsigned>(info.st_mode & 0777), to);
    fclose(out);
}

} // namespace

extern "C" {

int rename(const char *from, const char *to) noexcept
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
    note(from, to);
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    static int (*real)(int, const char *, int, const char *);
    if (!real)
        real = reinterpret_cast<int (*)(int, const char *, int, const char *)>(dlsym(RTLD_NEXT, "renameat"));
    note(from, to);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags) noexcept
{
    static int (*real)(int, const char *, int, const char *, unsigned);
    if (!real)
        real = reinterpret_cast<int (*)(int, const char *, int, const char *, unsigned)>(dlsym(RTLD_NEXT, "renameat2"));
    note(from, to);
    return real(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to) noexcept
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "link"));
    note(from, to);
    return real(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    static int (*real)(int, const char *, int, const char *, int);
    if (!real)
        real = reinterpret_cast<int (*)(int, const char *, int, const char *, int)>(dlsym(RTLD_NEXT, "linkat"));
    note(from, to);
    return real(fromDir, from, toDir, to, flags);
}

} // extern "C"
