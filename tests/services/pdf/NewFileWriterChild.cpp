// Saves one document into a folder again and again with NewFileWriter, printing "saving N" before and "saved N"
// after each save, until it is killed: TestNewFileWriter kills it in the middle of a save. It stops by itself after
// a few saves, so a kill that fails never fills the disk.
//
//   new-file-writer-child FOLDER MEGABYTES
#include "services/pdf/NewFileWriter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QByteArray document = "%PDF-1.7\n";
    document += QByteArray(qsizetype(args.at(2).toLongLong()) << 20, 'x');
    const auto suffix = [](int n) { return QStringLiteral("(%1)").arg(n); };
    constexpr int kMostSaves = 8;
    for (int n = 1; n <= kMostSaves; ++n) {
        std::printf("saving %d\n", n);
        std::fflush(stdout);
        const NewFileWriter::Outcome written =
            NewFileWriter::write(args.at(1), QStringLiteral("회의 보고서.pdf"), suffix, document);
        if (!written.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error));
            return 1;
        }
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
