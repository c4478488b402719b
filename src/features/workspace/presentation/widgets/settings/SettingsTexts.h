#pragma once

#include <QString>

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
inline QString serialLine(const QString &serial)
{
    return QStringLiteral("시리얼 ") + serial + QStringLiteral(" · 모바일 앱에서 등록됨");
}
inline QString owned() { return QStringLiteral("소유 중"); }
inline QString securityText()
{
    return QStringLiteral("계정 접근은 로그인 인증과 프로필 정보 기준으로 관리됩니다. 새 기기 사용 시 필요한 인증 절차를 "
                          "거칩니다.");
}
inline QString supportText() { return QStringLiteral("이용약관과 개인정보 처리방침을 확인할 수 있습니다."); }
inline QString showTerms() { return QStringLiteral("약관 보기"); }

inline QString deleteTitle() { return QStringLiteral("계정 삭제 요청"); }
inline QString deleteText()
{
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
} // namespace settings_texts
