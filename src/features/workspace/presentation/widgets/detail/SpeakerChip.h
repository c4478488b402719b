#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ClockTimer;
class QAbstractButton;

// One speaker of the roster: a dot in the speaker's colour and the display name (cut with an ellipsis), a thin
// divider and a pencil. A press on the name hides the speaker's lines or shows them again (Space does the same
// from the keyboard); a long press on it and the pencil rename the speaker. A hidden speaker's name is struck
// through, its outline grey and the chip faded (over a short fade).
class SpeakerChip : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(const QString &speaker)> toggle;
        std::function<void(const QString &speaker)> rename;
    };

    explicit SpeakerChip(Actions actions, QWidget *parent = nullptr);
    ~SpeakerChip() override;

    void setSpeaker(const QString &speaker, const QString &display, const QColor &color, bool hidden);

    [[nodiscard]] const QString &speaker() const { return m_speaker; }
    [[nodiscard]] const QString &display() const { return m_display; }
    [[nodiscard]] const QColor &color() const { return m_color; }
    [[nodiscard]] bool isSpeakerHidden() const { return m_hidden; }
    /// The opacity drawn now (1 shown, fading to the hidden one).
    [[nodiscard]] double opacity() const { return m_opacity; }
    [[nodiscard]] QAbstractButton *nameButton() const { return m_name; }
    [[nodiscard]] QAbstractButton *pencil() const { return m_pencil; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fadeTo(double opacity);
    [[nodiscard]] int nameWidth() const;

    Actions m_actions;
    QString m_speaker;
    QString m_display;
    QColor m_color;
    bool m_hidden = false;
    double m_opacity = 1.0;
    double m_fadeFrom = 1.0;
    double m_fadeTo = 1.0;
    qint64 m_fadeStarted = 0;
    std::unique_ptr<ClockTimer> m_fade;
    QAbstractButton *m_name;
    QAbstractButton *m_pencil;
};
