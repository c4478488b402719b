#pragma once

#include "widgets/Card.h"

namespace theme {
struct ButtonStyle;
struct CardStyle;
} // namespace theme

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The body of a message or confirmation dialog: a white card with a bold title, an optional text and a row of
// buttons, each answering the dialog with its own yes or no (ask it with OverlayHost::ask<bool>). Title and text
// are plain text, whatever they hold.
class DialogCard : public Card
{
    Q_OBJECT
public:
    enum class ButtonKind { Filled, Text, Danger };

    DialogCard(const QString &title, const QString &text, QWidget *parent = nullptr);
    /// The same with a card of its own look (a confirmation whose corners differ from a dialog's).
    DialogCard(const theme::CardStyle &card, const QString &title, const QString &text, QWidget *parent = nullptr);

    /// Adds a button that closes the dialog with answer. The first one added has the focus when the dialog opens,
    /// so Enter presses it.
    QWidget *addButton(const QString &label, ButtonKind kind, bool answer);
    /// The same with a button of its own look (a red of a feature's own).
    QWidget *addButton(const QString &label, const theme::ButtonStyle &style, bool answer);

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *textLabel() const { return m_text; }
    [[nodiscard]] QList<QWidget *> buttons() const { return m_buttons; }

    [[nodiscard]] QSize sizeHint() const override;

    /// A part of the text (a title within a question) on at most maxLines lines of the card's text, the last one
    /// cut with an ellipsis when it goes on: a title of any length leaves the question after it in view.
    [[nodiscard]] static QString clamped(const QString &text, int maxLines);

private:
    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttonRow;
    QLabel *m_title;
    QLabel *m_text;
    QList<QWidget *> m_buttons;
};
