#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class FlowLayout;
class QAbstractButton;
class QSpacerItem;
class SpeakerChip;
class ThemedLabel;

// The card above the transcript's lines, "이 녹음의 화자": how many speakers there are, then one chip per speaker
// in the roster's order, wrapping onto more rows as the card narrows, and "＋ 새 화자" last. Nothing at all
// (no size) while there is no speaker. It shows what it is told and reports presses.
class SpeakerRoster : public QWidget
{
    Q_OBJECT
public:
    struct Speaker
    {
        QString id;
        QString display;
        QColor color;
        bool hidden = false;
    };

    struct Actions
    {
        std::function<void(const QString &speaker)> toggle;
        std::function<void(const QString &speaker)> rename;
        std::function<void()> add;
    };

    explicit SpeakerRoster(Actions actions, QWidget *parent = nullptr);

    /// editable false: the pencils and "＋ 새 화자" take no press (the lines were read only in part).
    void setSpeakers(const QList<Speaker> &speakers, bool editable = true);

    [[nodiscard]] QList<SpeakerChip *> chips() const { return m_chips; }
    [[nodiscard]] QAbstractButton *addChip() const { return m_add; }
    /// The badge's text ("3명").
    [[nodiscard]] QString countText() const;
    /// The head line's hint, cut with an ellipsis where the line is short.
    [[nodiscard]] QWidget *hint() const;
    /// Keeps the head line clear of the card's last `width` pixels on the right, where a control lies over it.
    void reserveHeadRight(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Actions m_actions;
    ThemedLabel *m_count;
    ElidedLabel *m_hint;
    QSpacerItem *m_headReserve;
    FlowLayout *m_flow;
    QList<SpeakerChip *> m_chips;
    QAbstractButton *m_add;
};
