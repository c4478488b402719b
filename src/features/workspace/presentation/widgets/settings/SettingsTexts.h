/*
 * Supplies the Korean wording of the settings from one place, as inline functions so that several
 * .cpp files can include it. Fixed sentences are plain literals; where a serial number, a host or
 * the choice of service matters, it comes in as a parameter and is joined into the sentence. The
 * functions keep no state and can be called in any order. Some sentences quote a button or refer
 * to what is shown beside them, so those have to change together.
 */
#pragma once

#include <QString>
#include <QStringList>

// The settings section's sentences, as the user reads them.
namespace settings_texts {
inline QString heading() { return QStringLiteral("설정"); }
inline QString headingLine() { return QStringLiteral("계정, 등록 제품, 지원 정보를 관리합니다."); }

inline QString account() { return QStringLiteral("계정"); }
inline QString billing() { return QStringLiteral("구독 및 결제"); }
inline QString storage() { return QStringLiteral("저장공간"); }
inline QString product() { return QStringLiteral("제품 연결"); }
inline QString aiConnect() { return QStringLiteral("AI 챗봇 연동"); }
inline QString security() { return QStringLiteral("보안 상태"); }
inline QString support() { return QStringLiteral("지원"); }

inline QString deleteRequest() { return QStringLiteral("삭제 요청"); }
inline QString profile() { return QStringLiteral("프로필"); }
inline QString editProfile() { return QStringLiteral("프로필 편집"); }
inline QString password() { return QStringLiteral("비밀번호"); }
inline QString emailOnly() { return QStringLiteral("이메일 로그인 계정에서만 사용할 수 있습니다."); }
// find() and reset() are the short forms; findPassword() and resetPassword() name the same two
// actions in full.
inline QString find() { return QStringLiteral("찾기"); }
inline QString reset() { return QStringLiteral("재설정"); }
inline QString findPassword() { return QStringLiteral("비밀번호 찾기"); }
inline QString resetPassword() { return QStringLiteral("비밀번호 재설정"); }
inline QString noEmail() { return QStringLiteral("이메일 정보 없음"); }
inline QString pending() { return QStringLiteral("···"); }
inline QString ok() { return QStringLiteral("확인"); }
inline QString cancel() { return QStringLiteral("취소"); }

inline QString storageTitle() { return QStringLiteral("클라우드 저장공간"); }
inline QString registeredProduct() { return QStringLiteral("등록 제품"); }
inline QString noProduct() { return QStringLiteral("모바일 앱에서 등록된 제품이 없습니다."); }
inline QString productLoading() { return QStringLiteral("등록 제품을 불러오는 중입니다."); }
inline QString defaultProductName() { return QStringLiteral("AI Orbette"); }
// Puts the serial between a fixed lead and tail: "A12" gives "시리얼 A12 · 모바일 앱에서 등록됨". It is
// inserted unchanged; ProductCard passes it through DisplayText::forCard() beforehand.
inline QString serialLine(const QString &serial)
{
    return QStringLiteral("시리얼 ") + serial + QStringLiteral(" · 모바일 앱에서 등록됨");
}
inline QString owned() { return QStringLiteral("소유 중"); }
inline QString securityText()
{
    // The two adjacent literals join into one string, so the space that ends the first is the gap
    // between the words.
    return QStringLiteral("계정 접근은 로그인 인증과 프로필 정보 기준으로 관리됩니다. 새 기기 사용 시 필요한 인증 절차를 "
                          "거칩니다.");
}
inline QString supportText() { return QStringLiteral("이용약관과 개인정보 처리방침을 확인할 수 있습니다."); }
inline QString showTerms() { return QStringLiteral("약관 보기"); }

inline QString deleteTitle() { return QStringLiteral("계정 삭제 요청"); }
inline QString deleteText()
{
    // The 30 days and the cancelling by a new login are also stated in deleteAcceptedText(); keep
    // the two in step. The blank line sets the question apart.
    return QStringLiteral("계정 삭제를 요청하면 30일 후에 모든 데이터가 영구 삭제됩니다.\n그 전에 다시 로그인하시면 삭제가 "
                          "자동으로 취소됩니다.\n\n삭제를 요청할까요?");
}
inline QString deleteAcceptedTitle() { return QStringLiteral("삭제 요청이 접수되었습니다"); }
inline QString deleteAcceptedText()
{
    return QStringLiteral("30일 후 계정이 삭제됩니다.\n그 전에 다시 로그인하시면 자동으로 취소됩니다.");
}
inline QString deleteFailedTitle() { return QStringLiteral("삭제 요청 실패"); }
inline QString deleteFailedText() { return QStringLiteral("잠시 후 다시 시도해 주세요."); }

// The AI-connect card and its guide dialogs. The hosts are settings, put in where the sentences name them.
inline QString chatGpt() { return QStringLiteral("ChatGPT"); }
inline QString claude() { return QStringLiteral("Claude"); }
// Only the service name at the front depends on the flag. The particle 에서 follows it directly, so
// the name must end without a space.
inline QString guideDescription(bool claude)
{
    return (claude ? QStringLiteral("Claude") : QStringLiteral("ChatGPT")) +
           QStringLiteral("에서 바로 내 녹음을 찾고 정리할 수 있습니다. 녹음을 내려받거나 다시 올릴 필요가 없습니다.");
}
inline QString watchGuide() { return QStringLiteral("연동 방법 영상 보기"); }
inline QString copyAddress() { return QStringLiteral("주소 복사"); }
inline QString copied() { return QStringLiteral("복사됨"); }
// Each entry carries its own number, so adding or moving a step means renumbering. Only the first
// names webHost. Step 4 speaks of the address above, so the address has to be shown above the
// steps.
inline QStringList chatGptSteps(const QString &webHost)
{
    return {QStringLiteral("1. ChatGPT 웹(") + webHost + QStringLiteral(")에서 설정 → Security and login(보안·로그인) 으로 이동합니다."),
            QStringLiteral("2. 아래로 내려 Developer mode(개발자 모드) 를 켭니다."),
            QStringLiteral("3. 설정 → Plugins(플러그인) 로 가서 우측 상단 + 버튼을 누릅니다."),
            QStringLiteral("4. Name(이름) 에 벨모라AI, Server URL(서버 주소) 에 위 주소를 넣고 Create(만들기) 를 누릅니다."),
            QStringLiteral("5. Sign in with 벨모라AI(벨모라AI로 로그인) 를 눌러 로그인하면 끝입니다.")};
}
// Here it is step 3 that points to the address above the list.
inline QStringList claudeSteps(const QString &webHost)
{
    return {QStringLiteral("1. Claude(") + webHost + QStringLiteral(" 웹 또는 데스크톱 앱)에서 설정 → Connectors(커넥터) 로 이동합니다."),
            QStringLiteral("2. 우측 상단 Add(추가) → Add custom connector(사용자 지정 커넥터 추가) 를 누릅니다."),
            QStringLiteral("3. Name(이름) 에 벨모라AI, Remote MCP server URL(원격 MCP 서버 주소) 에 위 주소를 넣고 Add(추가) 를 "
                           "누릅니다."),
            QStringLiteral("4. Connect(연결) 를 누릅니다."), QStringLiteral("5. 벨모라AI 계정으로 로그인하면 끝입니다.")};
}
// Gives two bulleted lines: the first depends on the service, the second is common to both.
inline QString guideFootnote(bool claude)
{
    return (claude ? QStringLiteral("· Claude 유료 플랜(Pro/Max 등)에서 지원되는 기능입니다.")
                   : QStringLiteral("· ChatGPT 유료 플랜에서 지원되는 기능입니다.")) +
           QStringLiteral("\n· 클라우드에 저장된 녹음이 연동 대상이며, 조회만 가능합니다.");
}
// The title states the video's length, so a video of another length needs new wording here.
inline QString chatGptGuideTitle() { return QStringLiteral("ChatGPT 연동 방법 · 24초 영상"); }
inline QString claudeGuideTitle() { return QStringLiteral("Claude 연동 방법 · 27초 영상"); }
inline QString chatGptGuideNote() { return QStringLiteral("PC 웹 ChatGPT에서만 설정할 수 있으며, ChatGPT 유료 플랜이 필요합니다."); }
inline QString claudeGuideNote(const QString &webHost)
{
    return QStringLiteral("Claude 웹(") + webHost +
           QStringLiteral(") 또는 데스크톱 앱에서 설정할 수 있으며, Claude 유료 플랜(Pro/Max 등)이 필요합니다.");
}
inline QString close() { return QStringLiteral("닫기"); }
inline QString videoFailed() { return QStringLiteral("안내 영상을 불러오지 못했습니다."); }
inline QString videoFinished() { return QStringLiteral("여기까지입니다"); }
// Contains the wording of replay(), so a change of that label has to be taken over here.
inline QString videoFinishedLine() { return QStringLiteral("놓친 부분이 있으면 다시 보기를 누르세요."); }
inline QString watchAgainFromStart() { return QStringLiteral("처음부터 다시 보기"); }
inline QString replay() { return QStringLiteral("다시 보기"); }
inline QString pause() { return QStringLiteral("일시정지"); }
inline QString play() { return QStringLiteral("재생"); }
inline QString guideVideo()
{
    return QStringLiteral("안내 영상");
}
} // namespace settings_texts
