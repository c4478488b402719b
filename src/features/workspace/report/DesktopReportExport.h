#pragma once

#include <QByteArray>
#include <QString>

// A rendered report: the document's bytes and the name to save it under, extension included.
struct DesktopReportExport
{
    QByteArray bytes;
    QString fileName;
};
