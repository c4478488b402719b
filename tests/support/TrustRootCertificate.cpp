// Puts the first certificate of a PEM file into the current user's root store (a wine prefix's, for the installed
// program's run under wine, which reaches the devbackend's https listener).
//
//   trust-root-certificate CA.pem
#include "SystemRootStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: trust-root-certificate CA.pem\n");
        return 2;
    }
    if (!system_root_store::trust(args.at(1))) {
        std::fprintf(stderr, "trust-root-certificate: %s was not added\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
