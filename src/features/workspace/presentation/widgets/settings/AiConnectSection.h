#pragma once

#include "features/workspace/presentation/widgets/settings/SettingsSection.h"

#include <functional>
#include <memory>
#include <vector>

class ChatbotSwitch;
class ClockTimer;
class OutlineActionButton;
class QLabel;

// The settings' "AI 챗봇 연동" card: how to connect ChatGPT or Claude to the MCP server, so the chatbot can find and
// read the user's cloud recordings. The chatbot switch stands at the right of the title; the body has the
// description with the button that opens the guide video, the server's address with a copy button, the chosen
// chatbot's five steps and its footnote. The app never talks to the MCP server; it only shows its address.
//
// The choice and the copied flag last while the settings are shown: leaving them (the card hidden with the page)
// starts it again on ChatGPT, not copied.
class AiConnectSection : public SettingsSection
{
    Q_OBJECT
public:
    /// The three hosts are settings (Settings::mcpServerUrl(), chatGptWebHost, claudeWebHost).
    struct Hosts
    {
        QString mcpServerUrl;
        QString chatGptWebHost;
        QString claudeWebHost;
    };
    /// Opens the guide of the chatbot shown (true: Claude).
    using GuideOpener = std::function<void(bool claude)>;

    AiConnectSection(Hosts hosts, GuideOpener openGuide, QWidget *parent = nullptr);
    ~AiConnectSection() override;

    [[nodiscard]] const Hosts &hosts() const { return m_hosts; }
    [[nodiscard]] bool isClaude() const;
    [[nodiscard]] bool isCopied() const { return m_copied; }

    /// Puts the address on the clipboard and shows "복사됨" for 2 s (each press waits its own 2 s; the first to
    /// end clears it).
    void copyAddress();

    [[nodiscard]] ChatbotSwitch *chatbotSwitch() const { return m_switch; }
    [[nodiscard]] QLabel *description() const { return m_description; }
    [[nodiscard]] QLabel *address() const { return m_address; }
    [[nodiscard]] OutlineActionButton *copyButton() const { return m_copy; }
    [[nodiscard]] OutlineActionButton *guideButton() const { return m_guide; }
    [[nodiscard]] const QList<QLabel *> &steps() const { return m_steps; }
    [[nodiscard]] QLabel *footnote() const { return m_footnote; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showChoice();

    Hosts m_hosts;
    ChatbotSwitch *m_switch;
    QLabel *m_description;
    OutlineActionButton *m_guide;
    QLabel *m_address;
    OutlineActionButton *m_copy;
    QList<QLabel *> m_steps;
    QLabel *m_footnote;
    bool m_copied = false;
    std::vector<std::unique_ptr<ClockTimer>> m_copiedWaits;
};
