#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActionButton;
class ClockTimer;
class DesktopButton;
class InfoNotice;
class QHBoxLayout;
class ThemedLabel;

// The strip at the top of the summary and mind-map pages. Idle: the hint, the template chip ("서식" over the
// template label) and "재생성"; under them the amber notice, while the result is shown in part ("AI 결과가 너무 커서
// 일부만 표시합니다.") or else while a switched-from label is given. Running: "요약을
// 다시 만드는 중… N%" over a thin progress line (moving without a value at 0 %) and "취소". It holds nothing: it
// shows the inputs it was last given, and setInputs changes it in place.
class RegenerateBar : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        bool canRegenerate = false;
        bool running = false;
        int progress = 0;
        std::function<void()> regenerate;
        std::function<void()> cancel;
        QString templateLabel;
        bool templatePicked = false;
        /// Given the chip that was pressed; unset: the chip is disabled.
        std::function<void(QWidget *)> pickTemplate;
        std::optional<QString> switchedFromLabel;
        /// The page's result, or the lines a regeneration would be made from, were read only in part: the
        /// notice says so, in place of the switched-template one.
        bool partShown = false;
    };

    explicit RegenerateBar(Inputs inputs, QWidget *parent = nullptr);
    ~RegenerateBar() override;

    void setInputs(Inputs inputs);

    [[nodiscard]] bool showsRunning() const;
    [[nodiscard]] QString runningText() const;
    /// The progress line's fill, 0..1; nothing while it moves without a value.
    [[nodiscard]] std::optional<double> fill() const;
    [[nodiscard]] DesktopButton *regenerateButton() const { return m_regenerate; }
    [[nodiscard]] DesktopButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] ActionButton *chip() const;
    /// The chip's label as drawn (cut with an ellipsis past its width) and whether it is drawn highlighted.
    [[nodiscard]] QString chipLabel() const;
    [[nodiscard]] bool chipHighlighted() const;
    /// The notice's text; nothing while it is not shown.
    [[nodiscard]] std::optional<QString> notice() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Chip;
    class ProgressLine;

    void swapRows(bool running);

    Inputs m_inputs;
    QWidget *m_idleRow;
    ThemedLabel *m_hint;
    Chip *m_chip;
    DesktopButton *m_regenerate;
    QWidget *m_runningRow;
    ThemedLabel *m_runningText;
    ProgressLine *m_line;
    DesktopButton *m_cancel;
    InfoNotice *m_notice;
    bool m_regeneratePressed = false;
};
