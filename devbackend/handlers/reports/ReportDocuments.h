#pragma once

#include "model/DevJson.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace devbackend {

// The report side of the maker's REST API: its templates with their preview images, and the documents it renders
// from a recording's report snapshot (title, summary, transcript, mind map, the five options).
namespace report_documents {

/// {"templates": [...]} with each template's previewUrl (a path on this API) where it has one.
[[nodiscard]] Json templates();
/// The PNG of a template's preview (a drawn page in its colours); empty for an unknown file name.
[[nodiscard]] QByteArray previewPng(const QString &fileName);

/// What goes into a report, in order; empty when the options leave nothing of the snapshot.
struct Section
{
    QString heading;
    QStringList lines;
};
[[nodiscard]] QString titleOf(const Json &snapshot);
[[nodiscard]] QList<Section> sectionsOf(const Json &snapshot);

/// The document drawn as the template's preview shows it: its banner colour across the top, each section a card
/// in its card colour (an unknown template id draws as "basic").
[[nodiscard]] QByteArray pdf(const QString &title, const QString &templateId, const QList<Section> &sections);
[[nodiscard]] QByteArray docx(const QString &title, const QString &templateId, const QList<Section> &sections);

} // namespace report_documents

} // namespace devbackend
