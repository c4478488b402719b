#pragma once

#include "features/workspace/domain/DesktopAiTranscriptSegment.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"
#include "widgets/AccessibleList.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class DesignCanvas;
class OverlayHost;
class QPainter;

// The scrolling lines of a transcript, built for long ones: it knows every shown line's place (a cheap estimate of
// its height until a row has laid it out exactly) and makes rows only for the lines in and near the visible part,
// handing them on as it scrolls; a row that changes height above what is shown moves the scroll position with it,
// so what is read stays still. Lines of hidden speakers get no row and no place.
//
// A line is scrolled into view directly (animated, ease-out) at an alignment of the visible height (0 the top
// edge, 1 the bottom edge); a hidden line has no place, and the list jumps to its share of the whole instead. Under
// a dialog that hides it wholly (the expanded book over the pane) the list draws no frames: it goes straight to
// where the scroll ends, and should the dialog close before the scroll would have ended, it takes the scroll up
// where it would be by then.
//
// The list is one Tab stop: Tab from outside comes to the line last focused while it is in view, else to the first
// line in view (Shift+Tab to the last one's last control); Up and Down go from line to line, building the rows
// where needed; Tab leads from a line through its controls and out of the list. While no speaker is hidden a line
// can be dragged onto a neighbour to merge. A screen reader reads every shown line at its place among them, also
// the lines no row is made for.
class TranscriptLineList : public QAbstractScrollArea, public AccessibleList
{
    Q_OBJECT
public:
    using Lines = QList<DesktopAiTranscriptSegment>;
    /// A speaker's colour, as the roster's palette gives it.
    using SpeakerColor = QColor;

    struct Actions
    {
        std::function<void(std::chrono::milliseconds start)> seek;
        std::function<void(int index)> edit;
        std::function<void(int index)> remove;
        /// The dragged (or focused) line and the one it goes into.
        std::function<void(int dragged, int target)> merge;
        std::function<void(int index)> reassign;
        std::function<void()> undoMerge;
    };

    struct Values
    {
        Lines lines;
        QSet<QString> hiddenSpeakers;
        int currentIndex = -1;
        std::optional<int> mergeUndoIndex;
        std::function<QString(const QString &)> speakerDisplay;
        std::function<SpeakerColor(const QString &)> speakerColor;
        /// False for lines read only in part: no line's pencil, bin or speaker chip takes a press, and none
        /// can be dragged.
        bool editable = true;
    };

    /// What lies under the lines, in the viewport's pixels.
    struct Ground
    {
        /// Paints it over at least the area given.
        std::function<void(QPainter &p, const QRect &area)> paint;
        /// The viewport's rows where it looks the same at every height (a box's rounded corners and edges lie
        /// outside them).
        std::function<QRect()> uniform;
    };

    explicit TranscriptLineList(Actions actions, QWidget *parent = nullptr);
    ~TranscriptLineList() override;

    void setValues(Values values);
    /// Only the playing line changed.
    void setCurrentIndex(int index);
    /// The matches marked in every line, the active hit's line more strongly.
    void setSearch(const QString &query, std::optional<int> activeHitLine);

    /// Scrolls line index to alignment of the visible height: animated where its place is known, by its share of
    /// all lines when it is hidden (never for a single line); nothing for an index outside the lines.
    void scrollToLine(int index, double alignment);
    /// Back to the top at once, ending any animation.
    void scrollToTop();
    /// What lies under the lines, for a list in a plain window (not on a design canvas): the list then paints it
    /// itself, so its viewport is opaque and a scroll moves what is already drawn, drawing only the strip it
    /// uncovers. Under a screen factor that is not whole, the list draws as without it.
    void setGround(Ground ground);

    // What a test or the parent reads.
    [[nodiscard]] const Lines &lines() const { return m_values.lines; }
    /// The indexes of the lines shown, in order.
    [[nodiscard]] const QList<int> &shownLines() const { return m_shown; }
    [[nodiscard]] bool isDragEnabled() const
    {
        return m_values.editable && m_values.hiddenSpeakers.isEmpty() && !m_shown.isEmpty();
    }
    [[nodiscard]] bool isDragging() const { return m_drag.has_value(); }
    /// The line a drag would merge into now, when it would.
    [[nodiscard]] std::optional<int> dropTarget() const;
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] int scrollOffset() const;
    /// The row made for line index, or null while it has none.
    [[nodiscard]] TranscriptLineRow *rowFor(int index) const;
    [[nodiscard]] QList<TranscriptLineRow *> rows() const;
    /// Makes the row of shown line index (scrolling it into view at once) and gives it back; null for a hidden
    /// or missing line.
    TranscriptLineRow *revealRow(int index);
    /// Where line index stands in the list's content and how tall it is; nothing for a hidden line.
    [[nodiscard]] std::optional<QRect> lineRect(int index) const;
    [[nodiscard]] int contentHeight() const;

    [[nodiscard]] int accessibleItemCount() const override { return int(m_shown.size()); }
    [[nodiscard]] QWidget *accessibleItem(int place) const override;
    [[nodiscard]] int accessibleIndexOf(const QWidget *item) const override;
    [[nodiscard]] QString accessibleItemText(int place, QAccessible::Text text) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drag
    {
        int source = -1;
        QPoint grab;  // where the card is held, in its own pixels
        std::optional<int> target;
    };

    void rebuildShown();
    void remeasureAll();
    void updateOffsets();
    void updateRange();
    void relayout();
    [[nodiscard]] int rowWidth() const;
    [[nodiscard]] int positionOf(int index) const;
    [[nodiscard]] int firstPositionBelow(int y) const;
    [[nodiscard]] int positionAt(int y) const;
    [[nodiscard]] TranscriptLineRow::Look lookFor(int index) const;
    TranscriptLineRow *takeRow();
    void recycle(TranscriptLineRow *row);
    void bind(TranscriptLineRow *row, int index);
    void ensureVisible(int position);
    [[nodiscard]] int targetOffset(int position, double alignment) const;
    void setOffset(int offset);
    void stopAnimation();
    void animationStep();
    /// Whether the viewport paints the ground itself now; it may only where it stands at whole device pixels.
    bool updateOpaqueGround();
    [[nodiscard]] bool isHiddenByDialog() const;
    void settleOn(int position, double alignment);
    void dialogClosed();
    void focusRowStop(TranscriptLineRow *row, bool first, Qt::FocusReason reason);
    void leave(bool next);
    void step(int index, int direction);

    void dragStart(int index, QPoint global);
    void dragMove(QPoint global);
    void dragEnd(QPoint global);
    void dragCancel();
    void mergeKey(int index, int direction);

    Actions m_actions;
    TranscriptLineRow::Handlers m_handlers;
    Values m_values;
    QString m_query;
    std::optional<int> m_activeHitLine;

    QList<int> m_shown;            // line indexes of the shown lines
    QHash<int, int> m_positionOf;  // line index -> place among the shown lines
    QList<int> m_heights;          // per line index: the row's height, exact or estimated
    QList<bool> m_exact;
    QList<int> m_offsets;          // per shown place: the top of its row in the content; one more for the end
    bool m_offsetsDirty = true;
    int m_measuredWidth = -1;

    QHash<int, TranscriptLineRow *> m_rows;  // line index -> its row
    QList<TranscriptLineRow *> m_pool;
    bool m_relayingOut = false;
    bool m_settingRange = false;
    bool m_leaving = false;
    std::optional<int> m_focusAfterChange;
    int m_lastFocused = -1;  // the line the focus was last on, where Tab comes back to while it is in view

    struct Animation
    {
        int line = -1;
        double alignment = 0;
        int from = 0;
        qint64 startedMs = 0;
    };
    [[nodiscard]] int animatedOffset(const Animation &animation, int position, qint64 nowMs) const;
    void scrollUnseen(Animation animation);
    // A followed scroll inside a design canvas draws its frames from the canvas's picture of the rows while only
    // they move; anything else that changes in the list draws the rest of it directly.
    struct PictureScroll
    {
        QPointer<DesignCanvas> canvas;
        int from = 0;          // the offset the picture was taken at
        int travel = 0;
        int anchor = -1;       // a shown place in view and its top then: rows above it that change height move it
        int anchorTop = 0;
        QRect thumb;
    };
    void startPicture(int target);
    void movePicture();
    void endPicture();
    [[nodiscard]] bool changesPicture(QObject *watched, const QEvent *event) const;
    std::optional<PictureScroll> m_picture;
    std::optional<Animation> m_animation;
    std::unique_ptr<ClockTimer> m_animationTimer;
    // A scroll a dialog hid: the list stands where it ends, and this says where it would be on the way.
    std::optional<Animation> m_unseen;
    QPointer<OverlayHost> m_host;         // where dialogs open over this list, as of the latest scroll
    QPointer<OverlayHost> m_watchedHost;  // whose closing dialogs this list hears

    Ground m_ground;

    std::optional<Drag> m_drag;
    QWidget *m_dragCard = nullptr;
    QWidget *m_dropHint = nullptr;
};
