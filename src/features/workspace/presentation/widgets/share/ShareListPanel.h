#pragma once

#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QList>
#include <QString>

#include <optional>

class ContentScrollArea;
class EmptyPanelText;
class ItemColumn;
class ListLoadFailure;
class QStackedWidget;
class ShareLinkCard;

// The left column, "공유 링크": the loading or the empty text, else one card per link in the list's order,
// scrolling; without cards, when no list could be read, the failure with "다시 시도" (retryChosen()). A click on
// a card (or Enter on it) chooses its link. The cards are one Tab stop (ItemColumn): Up and Down go from link to
// link.
class ShareListPanel : public Panel
{
    Q_OBJECT
public:
    struct Row
    {
        QString id;
        QString title;
        QString line;  // kind · scope · status
    };

    explicit ShareListPanel(QWidget *parent = nullptr);

    /// The cards, in order; the ones already made are handed their new rows rather than made again. True when
    /// cards were made.
    bool setRows(const QList<Row> &rows);
    void setShownId(const std::optional<QString> &linkId);
    void setLoading(bool loading);
    /// No list could be read; shown while there are no cards.
    void setFailed(bool failed);

    [[nodiscard]] int cardCount() const { return int(m_rowCount); }
    [[nodiscard]] ShareLinkCard *card(int index) const { return m_cards.at(index); }
    /// The card drawn as shown, else the first one; null without cards.
    [[nodiscard]] ShareLinkCard *shownCard() const;
    /// The text shown in place of the cards, or empty while cards are shown.
    [[nodiscard]] QString placeholderText() const;
    [[nodiscard]] ContentScrollArea *scrollArea() const;
    [[nodiscard]] ListLoadFailure *failure() const { return m_failure; }
    /// Whether the failure stands in place of the cards.
    [[nodiscard]] bool showsFailure() const;

signals:
    void linkChosen(const QString &linkId);
    void retryChosen();

private:
    void showPlaceholderOrCards();

    QStackedWidget *m_stack;
    EmptyPanelText *m_placeholder;
    ListLoadFailure *m_failure;
    ItemColumn *m_column;
    QList<ShareLinkCard *> m_cards;
    qsizetype m_rowCount = 0;
    bool m_loading = true;
    bool m_failed = false;
};
