#pragma once

#include "widgets/Icons.h"

#include <QWidget>

class ParagraphText;

// The card an AI-result page shows when it has nothing to show: a round badge with an icon, a bold title under it
// and a hint under that, centred in the room it is given.
class EmptyAiResult : public QWidget
{
    Q_OBJECT
public:
    /// The fixed cards of the result pages.
    enum class Card {
        Transcript,    // no transcript lines
        Summary,       // no summary blocks
        Mindmap,       // neither a mind-map picture nor a structure
        ImageFailed,   // a mind-map picture that cannot be shown
    };

    explicit EmptyAiResult(Card card, QWidget *parent = nullptr);
    EmptyAiResult(Icons::Icon icon, const QString &title, const QString &hint, QWidget *parent = nullptr);

    [[nodiscard]] Icons::Icon icon() const { return m_icon; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QString hint() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Icons::Icon m_icon;
    ParagraphText *m_title = nullptr;
    ParagraphText *m_hint = nullptr;
};
