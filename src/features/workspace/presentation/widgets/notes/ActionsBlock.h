#pragma once

#include "features/workspace/domain/DesktopAiNoteAction.h"

#include <QList>
#include <QSet>
#include <QWidget>

class ThemedLabel;

// The note's to-dos, "할 일", with a counter of the ticked ones: one row per action, its task and, when given,
// "@who · due" under it. A click on a row (or Space or Enter on the current one) ticks or unticks it. The ticks are
// the block's alone: they start empty, are never saved or sent, and go with the block.
class ActionsBlock : public QWidget
{
    Q_OBJECT
public:
    explicit ActionsBlock(const QList<DesktopAiNoteAction> &actions, QWidget *parent = nullptr);

    [[nodiscard]] const QSet<int> &ticked() const { return m_ticked; }
    [[nodiscard]] QString counter() const;
    /// The widget that draws the rows and takes their clicks and keys.
    [[nodiscard]] QWidget *rows() const;
    /// Where row `index` lies in rows().
    [[nodiscard]] QRect rowRect(int index) const;
    /// "@박지민 · 목요일", "@박지민", "목요일" or nothing.
    [[nodiscard]] static QString metaLine(const DesktopAiNoteAction &action);

private:
    class Rows;
    void toggle(int index);

    QSet<int> m_ticked;
    qsizetype m_count;
    ThemedLabel *m_counter;
    Rows *m_rows = nullptr;
};
