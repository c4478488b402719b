#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Which links of a resolved suggestion may be handed to the system's URL launcher. The answers come from another
// company's search results, so only web pages (https, or http for the map pages the API sends so) with a host,
// and telephone numbers made of digits and "+-() " open; any other scheme (file:, javascript:, a custom app
// scheme) is never handed on.
class SuggestionLinks
{
public:
    /// The address to open for a link text, or nothing when it may not be opened.
    [[nodiscard]] static std::optional<QUrl> webLink(const QString &text);
    /// "tel:" and the number, or nothing for a number with other characters.
    [[nodiscard]] static std::optional<QUrl> telLink(const QString &phone);
    /// Opens an address webLink or telLink gave; failures are ignored. The caller keeps the task.
    [[nodiscard]] static QCoro::Task<> launch(QUrl url);

    /// Where launch() hands addresses (tests); an empty function goes back to the URL launcher.
    static void setLauncherForTesting(std::function<void(QUrl)> launcher);
};
