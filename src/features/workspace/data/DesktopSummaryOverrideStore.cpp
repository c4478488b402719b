/*
 * Keeps a regenerated summary as one JSON object per recording. Saving builds the whole object in
 * memory, stamps it with the current time and writes it over the previous one; loading reads the
 * same path and picks out the blocks and the image text. Reading the file is kept apart from
 * interpreting it, so a caller that already holds the parsed object can skip the disk.
 */
#include "features/workspace/data/DesktopSummaryOverrideStore.h"

#include "features/workspace/data/OverrideFile.h"

#include <nlohmann/json.hpp>

QString DesktopSummaryOverrideStore::fileFor(const QString &recordingId)
{
    return OverrideFile::path(QString::fromLatin1(kFolder), recordingId);
}

void DesktopSummaryOverrideStore::save(const QString &recordingId, const QList<DesktopAiSummaryBlock> &blocks,
                                       const std::optional<QString> &mindmapImageBase64,
                                       const std::optional<DesktopAiNoteMindmap> &mindmap)
{
    json::Json list = json::Json::array();
    // nlohmann turns a braced list made up of pairs that start with a string into an object, so
    // each block is stored as {"title": ..., "text": ...}.
    for (const DesktopAiSummaryBlock &block : blocks)
        list.push_back({{"title", json::str(block.title())}, {"text", json::str(block.text())}});
    json::Json file{{"savedAt", json::str(OverrideFile::savedAtNow())}, {"summaryBlocks", std::move(list)}};
    // An image text of nothing but whitespace counts as none and gets no member; any other is
    // stored untrimmed.
    if (mindmapImageBase64 && !mindmapImageBase64->trimmed().isEmpty())
        file["mindmapImageBase64"] = json::str(*mindmapImageBase64);
    if (mindmap) {
        json::Json branches = json::Json::array();
        for (const DesktopAiNoteMindmapBranch &branch : mindmap->branches()) {
            json::Json items = json::Json::array();
            for (const QString &item : branch.items())
                items.push_back(json::str(item));
            branches.push_back({{"title", json::str(branch.title())}, {"items", std::move(items)}});
        }
        file["mindmap"] = {{"center", json::str(mindmap->center())}, {"branches", std::move(branches)}};
    }
    (void)OverrideFile::write(fileFor(recordingId), file);
}

std::optional<DesktopSummaryOverride> DesktopSummaryOverrideStore::load(const QString &recordingId)
{
    const std::optional<json::Json> file = OverrideFile::readObject(fileFor(recordingId));
    if (!file)
        return std::nullopt;
    return overrideIn(*file);
}

DesktopSummaryOverride DesktopSummaryOverrideStore::overrideIn(const json::Json &file)
{
    DesktopSummaryOverride result;
    const json::Json &blocks = json::at(file, "summaryBlocks");
    // When the member is not an array the block list stays empty, yet the image text below is
    // still read. With an array, elements are judged one by one: texts "A" and "  " and a bare 5
    // give one block.
    if (blocks.is_array())
        for (const json::Json &element : blocks) {
            if (!element.is_object())
                continue;
            DesktopAiSummaryBlock block = DesktopAiSummaryBlock::fromJson(element);
            if (!block.text().trimmed().isEmpty())
                result.summaryBlocks.append(std::move(block));
        }
    result.mindmapImageBase64 = json::optionalTextAt(file, "mindmapImageBase64");
    return result;
}

std::optional<QDateTime> DesktopSummaryOverrideStore::loadSavedAt(const QString &recordingId)
{
    const std::optional<json::Json> file = OverrideFile::readObject(fileFor(recordingId));
    return file ? OverrideFile::readSavedAt(*file) : std::nullopt;
}
