#pragma once

#include "widgets/TappableWidget.h"

class ThemedLabel;
class QVariantAnimation;
class RecordingDeleteButton;

// One recording in the recent list: its title (which may wrap) over its subtitle, and the delete button at the
// right end while deletion is offered. The selected card turns near-black; the change fades. A click on the card
// emits tapped(), one on the bin deleteChosen().
class RecordingCard : public TappableWidget
{
    Q_OBJECT
public:
    explicit RecordingCard(QWidget *parent = nullptr);

    void setContent(const QString &title, const QString &subtitle);
    void setSelected(bool selected);
    void setDeletable(bool deletable);
    /// A subtitle longer than the card wraps onto further lines rather than being cut (a note's date range).
    void setSubtitleWraps(bool wraps);

    [[nodiscard]] QString title() const { return m_fullTitle; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] RecordingDeleteButton *deleteButton() const { return m_delete; }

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
    ThemedLabel *m_title;
    ThemedLabel *m_subtitle;
    RecordingDeleteButton *m_delete;
    QVariantAnimation *m_fade;
};
