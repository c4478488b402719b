#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopAiSuggestion.h"
#include "features/workspace/suggestions/OrbetteSuggestionResult.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The "관련 정보" block under a recording's summary or an AI note: the suggestions the REST API finds in the text,
// one row each; a row opens a sheet rising from the bottom of the window that resolves the suggestion and shows
// a route, exchange rates, a forecast, found places, books, films or pages, a did-you-mean proposal or a message.
// It takes no space while it has nothing to show and never shows an error.
class DesktopSuggestionSection : public QWidget
{
    Q_OBJECT
public:
    /// What the block and its sheets ask of the suggestion service (tests hold these open).
    struct Services
    {
        std::function<QCoro::Task<QList<DesktopAiSuggestion>>(QString)> extract;
        std::function<QCoro::Task<OrbetteSuggestionResult>(QString, QString)> resolve;
        /// DesktopSuggestionService's own.
        [[nodiscard]] static Services real();
    };

    explicit DesktopSuggestionSection(const QString &text, Services services = Services::real(), QWidget *parent = nullptr);
    ~DesktopSuggestionSection() override;

    /// A new text empties the block at once and loads again; the same text changes nothing.
    void setText(const QString &text);
    /// Empties the block and loads again for text, the same text too (a recording opened afresh asks again).
    void reload(const QString &text);
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] const QList<DesktopAiSuggestion> &suggestions() const { return m_suggestions; }
    /// The row of suggestion `index` (clicking it opens its sheet).
    [[nodiscard]] QWidget *tile(int index) const;
    /// Opens the sheet for a suggestion over the window and returns at once; the sheet, or null outside a window.
    QWidget *openSheet(const DesktopAiSuggestion &suggestion);

Q_SIGNALS:
    /// The suggestions of the current text arrived (possibly none).
    void suggestionsShown();

private:
    QCoro::Task<> load(QString text);
    void rebuild();

    QString m_text;
    Services m_services;
    QList<DesktopAiSuggestion> m_suggestions;
    int m_generation = 0;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_tiles;
    async::TaskSet m_tasks;
};
