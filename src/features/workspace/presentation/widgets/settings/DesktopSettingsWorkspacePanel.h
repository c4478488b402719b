#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/presentation/widgets/settings/McpGuideVideo.h"
#include "widgets/ContentScrollArea.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AiConnectSection;
class DesktopAccountProfile;
class DesktopAiUsageStatus;
class DesktopCloudStorageQuota;
class DesktopMembershipBillingStatus;
class DesktopRegisteredProduct;
class OutlineActionButton;
class ProductCard;
class ProductLoadingCard;
class QVBoxLayout;
class QVariantAnimation;
class SettingRow;
class SettingsSection;
class SmallDangerButton;
class StatusPill;
class StorageUsagePanel;
class SupportPanel;

// The settings section: one scrolling page of cards for the account, subscription and billing, storage, the
// registered device, the AI chatbot connection, security and support.
//
// The workspace hands it every value through the setters (the page is kept and updated in place, so its scroll
// position survives each refresh) and places the billing information panel, of another family, into its card.
// The AI-connect card is the page's own, with the hosts of the settings; its guide dialogs open over the page.
// The one call the page makes itself is the account deletion request, through the given services; afterwards it
// asks the workspace to close (workspaceCloseRequested).
class DesktopSettingsWorkspacePanel : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        /// Answers whether the backend accepted the request; may throw (counts as a refusal).
        std::function<QCoro::Task<bool>()> requestAccountDeletion;
        /// Signs out; may throw.
        std::function<QCoro::Task<>()> signOut;
        /// Where the guide videos come from and go (unset: the app's assets and the user's private folder).
        McpGuideVideo::Services guideVideo = {};
    };

    explicit DesktopSettingsWorkspacePanel(Services services, QWidget *parent = nullptr);

    /// The signed-in user's e-mail address (masked on screen) and profile.
    void setAccount(const std::optional<QString> &email, const DesktopAccountProfile &profile);
    void setAllowance(const std::optional<DesktopCloudStorageQuota> &quota,
                      const std::optional<DesktopAiUsageStatus> &usage,
                      const std::optional<DesktopMembershipBillingStatus> &billing);
    /// loading: the workspace is still reading the device; the loading card shows even over a known product.
    void setProduct(const std::optional<DesktopRegisteredProduct> &product, bool loading);
    /// The MCP focus counter: each new value scrolls the AI-connect card into view, and while it is above 0
    /// every showing of the page does too.
    void setMcpFocus(int counter);
    /// The body of the subscription card (the billing information panel); the page takes it and puts away what
    /// it held (deleted).
    void setBillingPanel(QWidget *panel);

    /// "a***@example.com": the first character, "***@" and everything after the first "@"; "이메일 정보 없음"
    /// when the address is missing, blank or has no "@".
    [[nodiscard]] static QString maskedEmail(const std::optional<QString> &email);

    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] SettingsSection *section(int index) const;
    [[nodiscard]] int sectionCount() const;
    [[nodiscard]] SettingRow *profileRow() const { return m_profileRow; }
    [[nodiscard]] OutlineActionButton *findButton() const { return m_find; }
    [[nodiscard]] OutlineActionButton *resetButton() const { return m_reset; }
    [[nodiscard]] OutlineActionButton *profileEditButton() const { return m_editProfile; }
    [[nodiscard]] SmallDangerButton *deleteButton() const { return m_delete; }
    [[nodiscard]] StatusPill *providerPill() const { return m_providerPill; }
    [[nodiscard]] StatusPill *planPill() const { return m_planPill; }
    [[nodiscard]] StorageUsagePanel *storagePanel() const { return m_storage; }
    [[nodiscard]] ProductCard *productCard() const { return m_product; }
    [[nodiscard]] ProductLoadingCard *productLoadingCard() const { return m_productLoading; }
    [[nodiscard]] SupportPanel *supportPanel() const { return m_support; }
    [[nodiscard]] AiConnectSection *aiConnectSection() const { return m_aiConnect; }
    /// The scroll value that brings the AI-connect card into view (what the animated scroll ends at).
    [[nodiscard]] int aiConnectScrollTarget() const;

    /// The deletion request as the button runs it: confirmation, request, result, sign-out, close.
    QCoro::Task<> requestDeletion();
    /// The guide dialog of ChatGPT (false) or Claude (true), as the AI-connect card's button opens it.
    void showGuide(bool claude);

signals:
    void profileEditChosen();
    void legalBookChosen();
    /// After an accepted deletion request and the sign-out, whether or not the sign-out succeeded.
    void workspaceCloseRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scrollToAiConnectSoon();
    void scrollToAiConnect();
    void showInfo(const QString &title, const QString &message);
    static void replaceBody(QVBoxLayout *slot, QPointer<QWidget> &held, QWidget *panel);

    Services m_services;
    ContentScrollArea *m_scroll;
    QList<SettingsSection *> m_sections;
    SettingRow *m_profileRow;
    OutlineActionButton *m_editProfile;
    OutlineActionButton *m_find;
    OutlineActionButton *m_reset;
    SmallDangerButton *m_delete;
    StatusPill *m_providerPill;
    StatusPill *m_planPill;
    StorageUsagePanel *m_storage;
    ProductCard *m_product;
    ProductLoadingCard *m_productLoading;
    SupportPanel *m_support;
    AiConnectSection *m_aiConnect;
    QVBoxLayout *m_billingSlot;
    QPointer<QWidget> m_billingPanel;
    QVariantAnimation *m_scrollAnimation;
    std::optional<int> m_mcpFocus;
    QString m_displayName;
    bool m_deleting = false;
    async::TaskSet m_tasks;
};
