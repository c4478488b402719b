#pragma once

#include "features/workspace/domain/DesktopAiTranscriptSegment.h"
#include "features/workspace/domain/TranscriptSearch.h"
#include "widgets/AccessibleControl.h"

#include <QColor>
#include <QList>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

// One line of the transcript list: its start time in a narrow column, the line's box (the speaker chip, the undo
// chip on the line the newest merge left, the text with the search matches marked) and the pencil and bin
// buttons. The list makes rows only for the lines near what is visible and hands them from line to line as it
// scrolls; a row knows its line only by the index it was given.
//
// The row itself is the line for the keyboard: Enter (or Space) plays from its start, Up and Down go to the line
// above and below, Delete deletes it as its bin does, Ctrl+Down and Ctrl+Up merge it with the next and the
// previous line. A click on the box plays from the start; a press that moves becomes a drag, which the list runs.
// A screen reader reads a list item named by the time, the speaker and the text.
class TranscriptLineRow : public QWidget, public AccessibleControl
{
    Q_OBJECT
public:
    /// What a row asks of its list; the same for every row.
    struct Handlers
    {
        std::function<void(int index)> seek;
        std::function<void(int index)> edit;
        std::function<void(int index)> remove;
        std::function<void(int index)> reassign;
        std::function<void()> undoMerge;
        /// Ctrl+Down (+1) or Ctrl+Up (-1) on the line.
        std::function<void(int index, int direction)> mergeKey;
        /// Down (+1) or Up (-1) on the line.
        std::function<void(int index, int direction)> step;
        std::function<bool()> dragAllowed;
        std::function<void(int index, QPoint global)> dragStart;
        std::function<void(QPoint global)> dragMove;
        std::function<void(QPoint global)> dragEnd;
        std::function<bool()> dragging;
    };

    /// How the line is shown besides its own values.
    struct Look
    {
        QString speakerName;
        QColor speakerColor;
        bool playing = false;
        bool undoChip = false;
        QList<TranscriptSearch::Match> matches;
        bool activeHit = false;
        /// The pencil, the bin and the speaker chip take presses.
        bool editable = true;
    };

    TranscriptLineRow(const Handlers *handlers, QWidget *parent);
    ~TranscriptLineRow() override;

    void setLine(int index, const DesktopAiTranscriptSegment &line, const Look &look);
    void setPlaying(bool playing);
    void setDragSource(bool source);
    /// The cursor and the hint that follow whether lines can be dragged now.
    void setDraggable(bool draggable);

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] const DesktopAiTranscriptSegment &line() const { return m_line; }
    [[nodiscard]] const Look &look() const { return m_look; }
    [[nodiscard]] bool isPlaying() const { return m_look.playing; }
    [[nodiscard]] bool isDragSource() const { return m_dragSource; }
    [[nodiscard]] QString startText() const;
    /// The pieces of the text as drawn: each marked match and the plain text between them, in order.
    [[nodiscard]] QStringList markedTexts() const;

    [[nodiscard]] QAbstractButton *speakerChip() const { return m_speakerChip; }
    /// The speaker's name as its chip draws it, cut with an ellipsis past the chip's room for names.
    [[nodiscard]] QString speakerShown() const;
    /// Null while the line carries no undo chip.
    [[nodiscard]] QAbstractButton *undoChip() const;
    [[nodiscard]] QAbstractButton *editButton() const { return m_edit; }
    [[nodiscard]] QAbstractButton *deleteButton() const { return m_delete; }
    /// The line's box, in the row's pixels: what a click plays from and a drag is taken by.
    [[nodiscard]] QRect bodyRect() const;
    /// The height the row needs for its line as laid out now.
    [[nodiscard]] int neededHeight() const;
    /// The controls Tab visits in the row, the row itself first.
    [[nodiscard]] QList<QWidget *> tabStops() const;

    /// The row's height for a line's text at a row width: exactly as it lays the text out.
    [[nodiscard]] static int heightFor(const QString &text, int width);
    /// A cheap guess of heightFor, for lines no row has shown yet.
    [[nodiscard]] static int estimatedHeightFor(const QString &text, int width);
    /// What a screen reader names a line by: "00:05 박지민 지난주 …".
    [[nodiscard]] static QString accessibleNameOf(const DesktopAiTranscriptSegment &line, const QString &speaker);

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void layoutText();
    void layoutStart();
    void placeChildren();
    void updateName();

    const Handlers *m_handlers;
    int m_index = -1;
    DesktopAiTranscriptSegment m_line;
    Look m_look;
    bool m_dragSource = false;
    bool m_draggable = false;
    bool m_pressed = false;
    bool m_dragStarted = false;
    QPoint m_pressAt;
    std::unique_ptr<QTextLayout> m_text;
    int m_textWidth = -1;
    // The start time shaped once per line, not at every paint (a playing line repaints its neighbours often).
    QTextLayout m_start;
    QString m_startShown;
    QAbstractButton *m_speakerChip;
    QAbstractButton *m_undoChip;
    QAbstractButton *m_edit;
    QAbstractButton *m_delete;
};
