#pragma once

#include "widgets/TappableWidget.h"

class ElidedLabel;
class ParagraphText;
class ThemedLabel;
class QVariantAnimation;
class RecordingDeleteButton;

// One recording in the recent list: its title (which may wrap) over its subtitle, and the delete button at the
// right end while deletion is offered. The selected card turns near-black; the change fades. A click on the card
// emits tapped(), one on the bin deleteChosen(). A screen reader reads it as a list item named by its title, its
// subtitle the description, selected while its recording is the one shown.
class RecordingCard : public TappableWidget
{
    Q_OBJECT
public:
    explicit RecordingCard(QWidget *parent = nullptr);

    void setContent(const QString &title, const QString &subtitle);
    /// Breaks the wrapped titles of cards just given new content, several at once (ParagraphText::breakAhead), so
    /// that a refresh of a hundred long titles does not break them one after another in the layout pass.
    static void breakTitlesAhead(const QList<RecordingCard *> &cards);
    void setSelected(bool selected);
    void setDeletable(bool deletable);
    /// A subtitle longer than the card wraps onto further lines rather than being cut (a note's date range).
    void setSubtitleWraps(bool wraps);

    [[nodiscard]] QString title() const { return m_fullTitle; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] RecordingDeleteButton *deleteButton() const { return m_delete; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    void addAccessibleState(QAccessible::State &state) const override;

signals:
    void deleteChosen();

protected:
    /// compact: the calendar's smaller card, its title on one line cut with an ellipsis.
    RecordingCard(bool compact, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    bool m_compact;
    bool m_selected = false;
    double m_dark = 0;   // 0 white card .. 1 near-black card
    QString m_fullTitle;
    // One of the two: the recent list's title wraps, the calendar's stays on one line.
    ParagraphText *m_wrappedTitle = nullptr;
    ElidedLabel *m_elidedTitle = nullptr;
    ThemedLabel *m_subtitle;
    RecordingDeleteButton *m_delete;
    QVariantAnimation *m_fade;
};
