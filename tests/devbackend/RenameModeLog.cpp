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

// Notes the file, then hands the call to the C library's own function of that name.
template<typename Function, typename... Args>
int passOn(const char *name, const char *from, const char *to, Args... args)
{
    note(from, to);
    return reinterpret_cast<Function *>(dlsym(RTLD_NEXT, name))(args...);
}

} // namespace

extern "C" {

int rename(const char *from, const char *to) noexcept
{
    return passOn<int(const char *, const char *)>("rename", from, to, from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    return passOn<int(int, const char *, int, const char *)>("renameat", from, to, fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags) noexcept
{
    return passOn<int(int, const char *, int, const char *, unsigned)>("renameat2", from, to, fromDir, from, toDir, to,
                                                                       flags);
}

int link(const char *from, const char *to) noexcept
{
    return passOn<int(const char *, const char *)>("link", from, to, from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    return passOn<int(int, const char *, int, const char *, int)>("linkat", from, to, fromDir, from, toDir, to, flags);
}

} // extern "C"
