/*
 * Builds the card once in the constructor and afterwards only rewrites its texts. A press on the
 * switch comes back as its chosen signal and runs showChoice(), which asks the switch for the
 * choice, so no second copy of it is kept here. Copying the address sets a flag and a button label
 * that a timer puts back, and hiding the card resets the copied state and the switch together.
 */
#include "features/workspace/presentation/widgets/settings/AiConnectSection.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/settings/ChatbotSwitch.h"
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "theme/GuideStyle.h"
#include "theme/SettingsStyle.h"
#include "widgets/Card.h"
#include "widgets/ThemedLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

namespace {

namespace gd = theme::guide;

ThemedLabel *wrapped(const theme::TextStyle &style, QWidget *parent)
{
    auto *label = new ThemedLabel(QString(), style, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The switch is created inside the base-class call and fetched back through trailing(), so the
// static_cast holds only while trailing() returns that same widget. hosts is moved from here; the
// body has to read m_hosts.
AiConnectSection::AiConnectSection(Hosts hosts, GuideOpener openGuide, QWidget *parent)
    : SettingsSection(settings_texts::aiConnect(), new ChatbotSwitch, new QWidget, parent), m_hosts(std::move(hosts)),
      m_switch(static_cast<ChatbotSwitch *>(trailing()))
{
    QWidget *content = body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gd::BodyGap);

    auto *intro = new QHBoxLayout;
    intro->setSpacing(theme::settings::RowGap);
    m_description = wrapped(theme::text::GuideDescription, content);
    // The chatbot is asked for at the press, not now, so the guide opened follows the choice of
    // that moment.
    m_guide = new OutlineActionButton(
        settings_texts::watchGuide(), [this, openGuide = std::move(openGuide)]() { openGuide(isClaude()); }, content);
    intro->addWidget(m_description, 1);
    intro->addWidget(m_guide, 0, Qt::AlignVCenter);
    column->addLayout(intro);

    auto *box = new Card(theme::style::GuideAddressBox, content);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(gd::AddressPaddingH, gd::AddressPaddingV, gd::AddressPaddingV, gd::AddressPaddingV);
    boxRow->setSpacing(gd::AddressGap);
    m_address = new ThemedLabel(m_hosts.mcpServerUrl, theme::text::GuideAddress, box);
    // Selectable so it can be copied by hand too; still plain text, as every setting shown is.
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setCursor(Qt::IBeamCursor);
    m_copy = new OutlineActionButton(
        settings_texts::copyAddress(), [this]() { copyAddress(); }, box);
    boxRow->addWidget(m_address, 1);
    boxRow->addWidget(m_copy);
    column->addWidget(box);

    auto *steps = new QVBoxLayout;
    steps->setSpacing(gd::StepGap);
    // The labels are made once and serve both chatbots; showChoice() fills them by index.
    for (int i = 0; i < 5; ++i) {
        m_steps << wrapped(theme::text::GuideStep, content);
        steps->addWidget(m_steps.last());
    }
    column->addLayout(steps);
    m_footnote = wrapped(theme::text::GuideFootnote, content);
    column->addWidget(m_footnote);

    connect(m_switch, &ChatbotSwitch::chosen, this, &AiConnectSection::showChoice);
    // The switch sends no signal for the choice it starts with, so the first texts are filled in
    // by hand.
    showChoice();
}

AiConnectSection::~AiConnectSection() = default;

bool AiConnectSection::isClaude() const
{
    return m_switch->isClaude();
}

void AiConnectSection::showChoice()
{
    const bool claude = isClaude();
    m_description->setText(settings_texts::guideDescription(claude));
    const QStringList steps = claude ? settings_texts::claudeSteps(m_hosts.claudeWebHost)
                                     : settings_texts::chatGptSteps(m_hosts.chatGptWebHost);
    // value(i) gives an empty string past the end of the list, so with four texts the fifth label
    // would go blank rather than keep the other chatbot's step.
    for (int i = 0; i < m_steps.size(); ++i)
        m_steps[i]->setText(steps.value(i));
    m_footnote->setText(settings_texts::guideFootnote(claude));
}

void AiConnectSection::copyAddress()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_hosts.mcpServerUrl);
    m_copied = true;
    m_copy->setLabel(settings_texts::copied());
    // Waits that have ended are swept at the next press; running ones stay. With the 2 s wait,
    // presses at 0 s and 1.5 s put the label back at 2 s.
    std::erase_if(m_copiedWaits, [](const std::unique_ptr<ClockTimer> &wait) { return !wait->isActive(); });
    m_copiedWaits.push_back(Clock::instance().startTimer(gd::CopiedFor, false, this, [this]() {
        m_copied = false;
        m_copy->setLabel(settings_texts::copyAddress());
    }));
}

void AiConnectSection::hideEvent(QHideEvent *event)
{
    SettingsSection::hideEvent(event);
    if (event->spontaneous())
        return; // the window minimised, not the settings left
    // A wait left over from this showing would reset the label too early after a copy in the next
    // one.
    m_copiedWaits.clear();
    m_copied = false;
    m_copy->setLabel(settings_texts::copyAddress());
    // If Claude was chosen, this emits chosen and showChoice() restores the ChatGPT texts;
    // otherwise it returns early and the texts are already right.
    m_switch->setClaude(false, false);
}
