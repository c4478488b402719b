#pragma once

#include "widgets/AccessibleList.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class ClockTimer;

// The AI-connect card's switch between the two chatbots: two tabs side by side, ChatGPT then Claude, each a small
// dot in the chatbot's colour and its name. The chosen one stands raised (white, a light shadow) on a light
// track; the raised tab slides over 120 ms when the choice changes. A screen reader reads a page tab list.
class ChatbotSwitch : public QWidget, public AccessibleList
{
    Q_OBJECT
public:
    explicit ChatbotSwitch(QWidget *parent = nullptr);
    ~ChatbotSwitch() override;

    [[nodiscard]] bool isClaude() const { return m_claude; }
    /// Chooses a chatbot; not animated, the raised tab jumps there (a card starting afresh).
    void setClaude(bool claude, bool animated = true);
    /// 0: ChatGPT, 1: Claude.
    [[nodiscard]] QAbstractButton *tab(int index) const { return index == 0 ? m_gpt : m_claudeTab; }

    [[nodiscard]] QAccessible::Role accessibleListRole() const override { return QAccessible::PageTabList; }
    [[nodiscard]] std::optional<int> accessibleSelectedItem() const override { return m_claude ? 1 : 0; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void chosen(bool claude);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QRectF knobAt(double place) const;

    QAbstractButton *m_gpt;
    QAbstractButton *m_claudeTab;
    bool m_claude = false;
    double m_place = 0; // 0: on the ChatGPT tab, 1: on the Claude tab
    double m_from = 0;
    qint64 m_startedMs = 0;
    std::unique_ptr<ClockTimer> m_slide;
};
