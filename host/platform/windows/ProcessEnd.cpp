// Every Windows program of the project ends here once its main has returned: the application object and all it
// owned are gone by then and the files it wrote are closed, so nothing is left for the libraries' own exit routines
// to do. Those routines are skipped. ExitProcess stops every other thread where it stands (a network thread of
// Qt's, a thread of the system's) before it runs them, and the C++ runtime's routine then takes the threads
// library's key lock, which a stopped thread can hold: the process stayed alive after its work was done, for ever.
// The linker sends the start-up code's call of main here (--wrap=main, in CMakeLists.txt).

#include <windows.h>

#include <cstdio>

extern "C" int __real_main(int argc, char **argv);

extern "C" int __wrap_main(int argc, char **argv)
{
    const int status = __real_main(argc, argv);
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(status));
    return status;  // not reached
}
