/*
 * Lays the header, the search bar and the line list in one column and keeps two pieces of state
 * over them: the search (open flag, query, hits, selected hit) and the start of the line followed
 * last. Text from the bar goes through runSearch and its arrows through jumpToHit; both end by
 * writing the state out with showSearch, then scroll the list to the selected hit. Playback comes
 * in through setCurrentIndex, which scrolls only once the first values of a showing have arrived.
 * startAfresh therefore has to come before the setValues that brings another recording's lines.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"

#include "core/Utf8.h"
#include "features/workspace/domain/TranscriptSearch.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/TranscriptSearchBar.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/FocusRing.h"
#include "widgets/LineIcon.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

// "대본 검색" with its magnifier.
class SearchOpenButton : public DesktopButtonBase
{
public:
    SearchOpenButton(Action action, QWidget *parent)
        : DesktopButtonBase(theme::style::TranscriptSearchButton, u(tx::kSearchButton), std::move(action),
                            new LineIcon(Icons::Icon::Search, st::SearchButtonIcon, theme::Color::OutlineLabel), parent)
    {
        setAccessibleName(u(tx::kSearchButton));
        setFocusPolicy(Qt::StrongFocus);
    }
};

} // namespace

TranscriptResult::TranscriptResult(Actions actions, QWidget *header, QWidget *parent)
    : QWidget(parent), m_header(header)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header->setParent(this);
    column->addWidget(m_header);
    // The search button is in no layout, so watching the header's moves and resizes is what keeps
    // it in the corner.
    m_header->installEventFilter(this);

    // Over the header, not in its layout (raised above it); made before the bar and the lines, so Tab reaches it
    // first.
    auto *button = new SearchOpenButton([this]() { openSearch(); }, this);
    // With no layout to size it, the button needs its size here; placeSearchButton counts on its
    // width.
    button->resize(button->sizeHint());
    m_searchButton = button;

    // These callbacks end up using m_list, which is made further down. That works because the
    // bar's constructor calls none of them.
    m_bar = new TranscriptSearchBar({.textChanged = [this](const QString &text) { runSearch(text); },
                                     .previous = [this]() { jumpToHit(m_hitIndex - 1); },
                                     .next = [this]() { jumpToHit(m_hitIndex + 1); },
                                     .close = [this]() { closeSearch(); }},
                                    this);
    auto *barRow = new QVBoxLayout;
    barRow->setContentsMargins(st::SearchBarMargin, st::SearchBarMargin / 2, st::SearchBarMargin, 0);
    barRow->addWidget(m_bar);
    column->addLayout(barRow);
    m_bar->hide();

    m_list = new TranscriptLineList(std::move(actions), this);
    m_list->setAccessibleName(ai_result_texts::tabTranscript());
    column->addWidget(m_list, 1);

    placeSearchButton();
}

TranscriptResult::~TranscriptResult() = default;

// --- Values -------------------------------------------------------------------------------------------------

void TranscriptResult::setValues(Values values)
{
    // Read before values is moved from on the next line.
    const int current = values.currentIndex;
    m_list->setValues(std::move(values));
    // Must follow the list's setValues, because activeHitLine checks the selected hit against the
    // lines the list holds now.
    m_list->setSearch(m_query, activeHitLine());
    if (m_fresh) {
        m_fresh = false;
        const TranscriptLineList::Lines &lines = m_list->lines();
        // The playing line counts as followed already, though the list is not scrolled to it. The
        // next setCurrentIndex for that same line then leaves the view at the top, and only
        // reaching another line moves it.
        m_followedStart.reset();
        if (current >= 0 && current < lines.size())
            m_followedStart = lines[current].start();
        m_list->scrollToTop();
    }
}

void TranscriptResult::setCurrentIndex(int index)
{
    // The list is told of the playing line in every case; the check below holds back only the
    // scrolling. While m_fresh is set, the list may still hold the lines from before startAfresh.
    m_list->setCurrentIndex(index);
    if (m_fresh || !reachesAnotherLine(index))
        return;
    // The index is in range here, since reachesAnotherLine returns false for one that is not.
    m_followedStart = m_list->lines()[index].start();
    m_list->scrollToLine(index, st::PlayingAlignment);
}

// With lines starting at 0, 5 and 9 s and 5 s followed, index 1 is the same line (5 >= 5 and 5 <
// 9) and index 2 another (5 < 9). If the first line is deleted, the 5 s line becomes index 0 and
// still counts as the same. If it is merged into the line above, the merged line runs from 0 to 9
// s and holds 5 s, so nothing scrolls either.
bool TranscriptResult::reachesAnotherLine(int index) const
{
    const TranscriptLineList::Lines &lines = m_list->lines();
    if (index < 0 || index >= lines.size())
        return false;
    if (!m_followedStart)
        return true;
    const bool fromItsStart = *m_followedStart >= lines[index].start();
    // The last line has no next one to end it, so any later start belongs to it.
    const bool beforeTheNext = index + 1 >= lines.size() || *m_followedStart < lines[index + 1].start();
    return !(fromItsStart && beforeTheNext);
}

void TranscriptResult::startAfresh()
{
    if (m_searchOpen)
        closeSearch();
    // Stays set until the next setValues, which also replaces the followed start.
    m_fresh = true;
}

void TranscriptResult::orderTabStops()
{
    // The header's chips are made when its speakers come, after everything here: without this they would come
    // last in the window, behind whatever follows the lines. The search and the lines follow them as they stand
    // on screen, whatever order the pages' stops were made in (in the workspace the lines stood before the search).
    QList<QWidget *> stops = focus_ring::tabStops(m_header);
    if (stops.isEmpty())
        return;
    // Walks back from the search button to the nearest Tab stop outside this view. The focus chain
    // is a ring, so coming round to the button again means there is none.
    QWidget *before = searchButton()->previousInFocusChain();
    while (before && before != searchButton() && (isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    // Heading the list with that outside stop keeps this view's controls at their place in the
    // window's order.
    if (before && before != searchButton())
        stops.prepend(before);
    stops << searchButton() << focus_ring::tabStops(m_bar) << m_list;
    focus_ring::chain(stops);
}

// --- The search ---------------------------------------------------------------------------------------------

std::optional<int> TranscriptResult::activeHitLine() const
{
    if (m_hits.isEmpty())
        return std::nullopt;
    const int line = m_hits[m_hitIndex % m_hits.size()];
    // The hits were found in the lines of their query; an edit since may have taken the line away.
    if (line < 0 || line >= m_list->lines().size())
        return std::nullopt;
    return line;
}

void TranscriptResult::openSearch()
{
    m_searchOpen = true;
    showSearch();
    m_bar->focusField();
}

void TranscriptResult::runSearch(const QString &text)
{
    m_query = TranscriptSearch::query(text);
    m_hits = TranscriptSearch::hits(m_list->lines(), m_query);
    m_hitIndex = 0;
    showSearch();
    if (!m_hits.isEmpty())
        jumpToHit(0);
}

// Accepts one step past either end and wraps. With 7 hits, -1 gives (-1 + 7) % 7 = 6, the last
// hit, and 7 gives 0, the first. If the selected hit's line is gone, the counter still moves on
// but the list does not scroll.
void TranscriptResult::jumpToHit(int n)
{
    if (m_hits.isEmpty())
        return;
    const int count = int(m_hits.size());
    m_hitIndex = ((n % count) + count) % count;
    showSearch();
    if (const std::optional<int> line = activeHitLine())
        m_list->scrollToLine(*line, st::HitAlignment);
}

void TranscriptResult::closeSearch()
{
    // Asked before the bar is hidden, because hiding a widget takes the focus away from it.
    const bool hadFocus = m_bar->isAncestorOf(window()->focusWidget());
    m_searchOpen = false;
    // Clearing a field that holds text runs runSearch with an empty text before this returns, so
    // m_searchOpen must already be false or that call would show the bar again. A field already
    // empty sends no change, hence the explicit resets below.
    m_bar->clear();
    m_query.clear();
    m_hits.clear();
    m_hitIndex = 0;
    showSearch();
    // Comes after showSearch, which has made the button visible again.
    if (hadFocus)
        searchButton()->setFocus(Qt::OtherFocusReason);
}

// The one place where the search state reaches the widgets. Call it after changing the open flag,
// the query, the hits or the selected hit, or the bar, the button and the list drift apart.
void TranscriptResult::showSearch()
{
    m_bar->setVisible(m_searchOpen);
    searchButton()->setVisible(!m_searchOpen);
    m_bar->setCounter(m_query, int(m_hits.size()), m_hitIndex);
    m_list->setSearch(m_query, activeHitLine());
}

// Works in this widget's coordinates, from the header's right edge inwards: a header 400 wide at x
// 0, a margin of 10 and a button 90 wide would put the button at x 300.
void TranscriptResult::placeSearchButton()
{
    QWidget *button = searchButton();
    button->move(m_header->x() + m_header->width() - st::SearchButtonRight - button->width(),
                 m_header->y() + st::SearchButtonTop);
    button->raise();
}

bool TranscriptResult::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeSearchButton();
    // The header's events are only observed; they go on to the header as usual.
    return QWidget::eventFilter(watched, event);
}
