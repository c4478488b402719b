#pragma once

#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QAbstractButton;
class TranscriptSearchBar;

// The transcript of one recording as the user reads and corrects it: a header (the speaker roster) with the
// compact search button over its top right corner, the search bar while the search is open, and the line list.
// It changes nothing itself: the lines and how to show them come in as values, and every correction goes out
// through the actions, so the same view can stand in more than one place at once.
//
// The search is its own: the query (the field's text trimmed) and its hits are worked out when the text changes,
// not when new lines come; every use of a hit is checked against the lines of the moment.
//
// The list follows the playing line when playback reaches another line: the line scrolled to last is held by its
// start, not by its index, so an edit that renumbers the lines (a delete, a merge above the playing one) scrolls
// nothing, paused or playing, though the next poll gives the same line another index. New values never scroll
// the list; the first values of a fresh view show its top.
class TranscriptResult : public QWidget
{
    Q_OBJECT
public:
    using Values = TranscriptLineList::Values;
    using Actions = TranscriptLineList::Actions;

    /// Takes ownership of header.
    TranscriptResult(Actions actions, QWidget *header, QWidget *parent = nullptr);
    ~TranscriptResult() override;

    void setValues(Values values);
    /// Only the playing line changed.
    void setCurrentIndex(int index);
    /// The next values are a first showing: the search closes, the list starts at the top and does not follow the
    /// playing line to them.
    void startAfresh();
    /// Puts the header's controls (made after this view) before the search and the lines in the Tab order.
    void orderTabStops();

    // The search.
    [[nodiscard]] bool isSearchOpen() const { return m_searchOpen; }
    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] const QList<int> &hits() const { return m_hits; }
    [[nodiscard]] int hitIndex() const { return m_hitIndex; }
    /// The line of the selected hit, while it is one of the lines.
    [[nodiscard]] std::optional<int> activeHitLine() const;

    [[nodiscard]] QWidget *header() const { return m_header; }
    [[nodiscard]] QAbstractButton *searchButton() const { return m_searchButton; }
    [[nodiscard]] TranscriptSearchBar *searchBar() const { return m_bar; }
    [[nodiscard]] TranscriptLineList *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openSearch();
    void runSearch(const QString &text);
    void jumpToHit(int n);
    void closeSearch();
    void showSearch();
    void placeSearchButton();

    QWidget *m_header;
    QAbstractButton *m_searchButton;
    TranscriptSearchBar *m_bar;
    TranscriptLineList *m_list;
    /// Whether the line at index is another one than the line followed last: the followed start lies outside the
    /// time from its start to the next line's.
    [[nodiscard]] bool reachesAnotherLine(int index) const;

    std::optional<std::chrono::milliseconds> m_followedStart;
    bool m_fresh = true;

    bool m_searchOpen = false;
    QString m_query;
    QList<int> m_hits;
    int m_hitIndex = 0;
};
