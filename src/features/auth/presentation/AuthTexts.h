/*
 * Holds the Korean wording of the sign-in feature as fixed text without any logic. The functions
 * take no arguments and build their QString from a literal, so a sentence that needs a runtime
 * value is stored as a fragment and the caller joins the value on. The nested namespace instead
 * keeps char arrays, which the login screen turns into QString with u() when it sets a label,
 * opens a message or fills its error wording tables. Limits and rules quoted in the sentences are
 * plain prose, so they have to be kept in step by hand with whatever enforces them.
 */
#pragma once

#include <QString>

// The sign-in feature's sentences as the user reads them: the login screen, its preview pane and the sign-up and
// password-reset dialogs. Functions rather than constants, so they can be used inside coroutines too.
namespace auth_texts {
// The login screen.
inline QString loginHeading() { return QStringLiteral("벨모라 녹음기를\n데스크톱에서 이어서 사용하세요"); }
inline QString loginLead()
{
    return QStringLiteral("모바일 앱에서 쓰던 계정으로 로그인하면 클라우드 녹음, AI 노트, 공유 링크를 데스크톱에서 바로 확인할 수 있습니다.");
}
inline QString emailHint() { return QStringLiteral("이메일"); }
inline QString passwordHint() { return QStringLiteral("비밀번호"); }
inline QString signIn() { return QStringLiteral("로그인"); }
inline QString google() { return QStringLiteral("Google"); }
inline QString apple() { return QStringLiteral("Apple"); }
inline QString passwordResetLink() { return QStringLiteral("비밀번호 찾기"); }
inline QString signupLink() { return QStringLiteral("계정 만들기"); }

// The workspace preview beside the login form.
inline QString previewRecordings() { return QStringLiteral("클라우드 녹음"); }
inline QString previewNotes() { return QStringLiteral("AI 노트"); }
inline QString previewRecordingInfo() { return QStringLiteral("녹음 정보"); }
inline QString previewRecordingInfoText() { return QStringLiteral("로그인 후 모바일 앱에서 클라우드로 보낸 실제 녹음이 표시됩니다."); }
inline QString previewAiResults() { return QStringLiteral("AI 결과"); }
inline QString previewAiResultsText() { return QStringLiteral("STT, 요약, 마인드맵 결과가 생성되면 이곳에서 이어서 관리합니다."); }
inline QString previewShare() { return QStringLiteral("공유"); }
inline QString previewShareText() { return QStringLiteral("공유 가능한 결과만 선택해서 외부 링크로 보낼 수 있습니다."); }
inline QString previewTitle() { return QStringLiteral("녹음에서 AI 노트까지 한 화면에서"); }
inline QString previewText() { return QStringLiteral("벨모라 녹음기로 저장한 파일을 데스크톱에서 재생하고, STT·요약·마인드맵 결과를 편집합니다."); }
inline QString featureStorage() { return QStringLiteral("5GB"); }
inline QString featureStorageText() { return QStringLiteral("월 5,900원 단일 맴버쉽"); }
inline QString featureAi() { return QStringLiteral("AI를 무제한처럼"); }
inline QString featureAiText() { return QStringLiteral("STT, 요약, 마인드맵"); }
inline QString featureShareText() { return QStringLiteral("요약만 또는 전체 공개"); }

// The sign-up dialog.
inline QString signupPasswordRule() { return QStringLiteral("영문·숫자·특수문자 포함 8자 이상"); }
inline QString signupViewLegal() { return QStringLiteral("보기"); }
// The trailing space is part of the text: it keeps the tag apart from a label joined after it, as
// in "[필수] 이용약관 동의".
inline QString signupRequiredTag() { return QStringLiteral("[필수] "); }
inline QString signupOptionalTag() { return QStringLiteral("[선택] "); }
inline QString ok() { return QStringLiteral("확인"); }
// The total is written into this string and into signupStep2(), so adding a step means editing
// both.
inline QString signupStep1() { return QStringLiteral("STEP 1 / 2"); }
inline QString signupTitle() { return QStringLiteral("계정 만들기"); }
inline QString signupDescription() { return QStringLiteral("벨모라 AI 계정을 만들어\n모바일·데스크톱에서 함께 사용하세요."); }
inline QString emailExample() { return QStringLiteral("name@example.com"); }
inline QString emailAddress() { return QStringLiteral("이메일 주소"); }
inline QString passwordAgainHint() { return QStringLiteral("비밀번호 재입력"); }
inline QString passwordConfirm() { return QStringLiteral("비밀번호 확인"); }
inline QString agreeTerms() { return QStringLiteral("이용약관 동의"); }
inline QString agreePrivacy() { return QStringLiteral("개인정보처리방침 동의"); }
inline QString agreeMarketing() { return QStringLiteral("마케팅 정보 수신 동의"); }
inline QString termsTitle() { return QStringLiteral("이용약관"); }
inline QString privacyTitle() { return QStringLiteral("개인정보처리방침"); }
inline QString signupStep2() { return QStringLiteral("STEP 2 / 2"); }
inline QString signupSentTitle() { return QStringLiteral("인증 메일을 확인해주세요"); }
inline QString signupSentNote()
{
    // Tells the reader to request the mail again "below", so the wording relies on the resend
    // control standing under this note.
    return QStringLiteral("메일이 안 보이면 스팸함을 확인하거나 아래에서 다시 받아주세요. 인증을 완료하면 환영 메일이 발송되고 로그인할 수 있어요.");
}
inline QString emailChecking() { return QStringLiteral("이메일 확인 중..."); }
inline QString emailAvailable() { return QStringLiteral("✓ 사용 가능한 이메일입니다."); }
inline QString emailTaken() { return QStringLiteral("이미 가입된 이메일입니다."); }
inline QString passwordAvailable() { return QStringLiteral("✓ 사용 가능한 비밀번호입니다."); }
inline QString signupSubmit() { return QStringLiteral("가입하기"); }
inline QString toLogin() { return QStringLiteral("로그인 화면으로"); }
// Continues a sentence that starts with the mail address, hence the leading space and the
// particle. Used alone it would not read as a sentence.
inline QString signupSentSuffix() { return QStringLiteral(" 으로 인증 메일을 보냈어요.\n메일의 \"이메일 인증하기\" 버튼을 누르면 가입이 완료됩니다."); }
inline QString resending() { return QStringLiteral("다시 보내는 중..."); }
inline QString signupResend() { return QStringLiteral("인증 메일 다시 보내기"); }
inline QString enterValidEmail() { return QStringLiteral("올바른 이메일 주소를 입력해주세요."); }
inline QString signupPasswordRefused() { return QStringLiteral("비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다."); }
inline QString passwordsDiffer() { return QStringLiteral("비밀번호가 일치하지 않습니다."); }
inline QString signupFailed() { return QStringLiteral("가입에 실패했습니다."); }
inline QString signupResendFailed() { return QStringLiteral("인증 메일을 다시 보내지 못했습니다."); }

// The password-reset dialog.
inline QString resetTitle() { return QStringLiteral("비밀번호를\n잃어버리셨습니까?"); }
// The six-digit code length is also spelled out in resetCodeSuffix() and resetEnterCode(); a
// different length means changing all three.
inline QString resetDescription() { return QStringLiteral("가입한 이메일 주소를 입력하면\n6자리 인증번호를 보내드립니다."); }
inline QString resetCodeTitle() { return QStringLiteral("인증번호를\n입력해주세요."); }
inline QString resetNewPasswordTitle() { return QStringLiteral("새 비밀번호를\n설정해주세요."); }
inline QString resetNewPasswordDescription() { return QStringLiteral("앞으로 로그인할 때 사용할\n새 비밀번호를 입력해주세요."); }
inline QString newPasswordHint() { return QStringLiteral("새 비밀번호"); }
// This and the next two split into separate items the conditions that resetPasswordRefused() gives
// in one sentence.
inline QString ruleLength() { return QStringLiteral("8자 이상"); }
inline QString ruleDigit() { return QStringLiteral("숫자 포함"); }
inline QString ruleSpecial() { return QStringLiteral("특수문자 포함"); }
inline QString resetSendCode() { return QStringLiteral("인증번호 받기"); }
// Like signupSentSuffix(), this needs the address in front of it.
inline QString resetCodeSuffix() { return QStringLiteral(" 로 받은 6자리 인증번호를\n입력하면 비밀번호 재설정으로 이동합니다."); }
inline QString resetSubmit() { return QStringLiteral("새 비밀번호 설정하기"); }
inline QString resetResend() { return QStringLiteral("인증번호 다시 받기"); }
inline QString resetEnterCode() { return QStringLiteral("6자리 인증번호를 입력해주세요."); }
inline QString resetPasswordRefused() { return QStringLiteral("비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다."); }
inline QString resetSendFailed() { return QStringLiteral("인증번호를 보내지 못했습니다."); }
inline QString resetResendFailed() { return QStringLiteral("인증번호를 다시 보내지 못했습니다."); }
inline QString resetVerifyFailed() { return QStringLiteral("인증번호가 올바르지 않습니다."); }
inline QString resetFailed() { return QStringLiteral("비밀번호를 변경하지 못했습니다."); }

// The legal texts the sign-up dialog shows.
inline QString termsText()
{
    // The compiler joins these adjacent literals into one string without adding anything between
    // them. The space closing a piece is therefore what separates the words across the break, and
    // the text holds no line feeds.
    return QStringLiteral(
        "본 약관은 Velmora AI 서비스 이용에 관한 조건을 규정합니다. 회원은 서비스를 적법하게 이용해야 하며, 유료 맴버쉽은 "
        "선택한 결제 주기마다 자동 결제됩니다. 해지하더라도 이미 결제한 제공기간이 끝날 때까지 이용할 수 있고 다음 결제일부터 "
        "자동 결제가 중지됩니다. 환불은 결제 후 7일 이내이고 AI 작업 또는 AI 노트 사용 이력이 없는 경우에만 가능합니다. "
        "회원이 관련 법령이나 약관을 위반하는 경우 회사는 사전 통지와 소명 기회를 거쳐 서비스 이용을 제한하거나 이용계약을 "
        "해지할 수 있으며, 해지된 회원은 회사의 승인 없이 다시 가입하거나 신규 가입 혜택을 다시 받을 수 없습니다.");
}

inline QString privacyText()
{
    return QStringLiteral(
        "회사는 회원가입, 서비스 제공, 결제·정산, 고객지원을 위해 이메일·결제내역·사용 이력 등 최소한의 개인정보를 "
        "수집·이용합니다. 수집한 정보는 관련 법령이 정한 기간 동안 보관 후 파기하며, 회원은 언제든 열람·정정·삭제를 요청할 "
        "수 있습니다.");
}

// The login screen's messages and labels, as constants: its coroutines make their texts from them.
namespace login_words {
// Shown on the sign-in button while no attempt runs; refreshForm() swaps it with kBusyLabel
// according to m_busy.
inline constexpr char kSignInLabel[] = "로그인";
inline constexpr char kBusyLabel[] = "확인 중...";
inline constexpr char kOk[] = "확인";

inline constexpr char kCheckInputTitle[] = "로그인 정보를 확인해주세요";
// Shown before an attempt begins, so the form never turns busy. The address is trimmed first but
// the password is not: an address of spaces counts as empty, a password of spaces does not.
inline constexpr char kFillBoth[] = "이메일과 비밀번호를 모두 입력해야 합니다.";
// Titles two cases: an email sign-in answered without a user, and a refused deep link.
inline constexpr char kNeedsCheckTitle[] = "로그인 확인 필요";
// Covers an answer that arrived in time without a user. Nothing was thrown, so this text is shown
// directly and skips the error wording.
inline constexpr char kNoUser[] = "Supabase 응답에서 사용자 정보를 받지 못했습니다.";
inline constexpr char kFailedTitle[] = "로그인 실패";
// Used both when the screen's own limit passes and when the client's request times out, so the
// user reads the same sentence whichever comes first.
inline constexpr char kEmailTooSlow[] = "로그인 응답이 지연되고 있습니다. 다시 시도해 주세요.";
inline constexpr char kNoConnection[] = "Supabase 연결을 확인하지 못했습니다.";

// Appended to the provider name with its leading space: "Google" gives "Google 로그인 실패". A
// cancelled browser sign-in yields no message, so this title is not shown then.
inline constexpr char kProviderFailedSuffix[] = " 로그인 실패";
inline constexpr char kBrowserNotCompleted[] = "로그인을 완료하지 못했습니다.";
// After this limit the screen also abandons the browser sign-in, so a link arriving later signs
// nobody in.
inline constexpr char kBrowserTooSlow[] = "로그인이 완료되지 않았습니다. 다시 시도해 주세요.";
// Serves a host without browser sign-in and also the fallback case of the browser wording.
inline constexpr char kBrowserNotOpened[] = "로그인 창을 열지 못했습니다.";
inline constexpr char kGoogle[] = "Google";
inline constexpr char kApple[] = "Apple";

// Shown once the reset dialog returns an address, which is put into the email field first. The
// screen starts no sign-in itself, so the message asks the user to log in with the new password.
inline constexpr char kPasswordChangedTitle[] = "비밀번호 변경 완료";
inline constexpr char kSignInWithNewPassword[] = "새 비밀번호로 로그인해주세요.";
} // namespace login_words
} // namespace auth_texts
