#include "theme/Tokens.h"

namespace theme {

// QColor(QRgb) drops the alpha byte, so every translucent entry goes through QColor::fromRgba.
QColor color(Color role)
{
    switch (role) {
    case Color::Primary: return QColor(0xFF171A20u);   // near-black of the primary buttons; also the theme seed
    case Color::Heading: return QColor(0xFF222831u);   // titles
    case Color::Body: return QColor(0xFF68707Du);      // body and secondary text
    case Color::Hint: return QColor(0xFF8A909Au);      // small hints under fields and addresses
    case Color::PageBg: return QColor(0xFFE9EDF2u);    // page (scaffold) background
    case Color::SurfaceBg: return QColor(0xFFFFFFFFu); // white cards
    case Color::Stroke: return QColor(0xFFDDE2E8u);    // card and field outlines
    case Color::Danger: return QColor(0xFFD93F3Fu);    // error text, destructive buttons
    case Color::OnPrimary: return QColor(0xFFFFFFFFu); // labels on filled buttons
    case Color::Scrim: return QColor::fromRgba(0x8A000000u); // dialog barrier
    case Color::OnDark: return QColor(0xFFFFFFFFu);                   // brand title on the sidebar
    case Color::OutlineLabel: return QColor(0xFF3A3F47u);             // dark grey of outline button labels
    case Color::DisabledFill: return QColor::fromRgba(0x1F171A20u);   // 12 % near-black, the usual disabled fill
    case Color::DisabledLabel: return QColor::fromRgba(0x61171A20u);  // 38 % near-black, the usual disabled label
    case Color::PrimaryHover: return QColor::fromRgba(0x14FFFFFFu);   // 8 % white over the near-black fill
    case Color::PrimaryPressed: return QColor::fromRgba(0x29FFFFFFu); // 16 % white
    case Color::OutlineHover: return QColor::fromRgba(0x0A171A20u);   // 4 % near-black over the outline button
    case Color::OutlinePressed: return QColor::fromRgba(0x1A171A20u); // 10 % near-black
    case Color::FieldBg: return QColor(0xFFF8F9FBu);                  // near-white text field fill
    case Color::InputWarning: return QColor(0xFFD93025u);             // Hangul warning red
    case Color::GoogleBlue: return QColor(0xFF4285F4u);               // provider mark colours
    case Color::GoogleGreen: return QColor(0xFF34A853u);
    case Color::GoogleYellow: return QColor(0xFFFBBC05u);
    case Color::GoogleRed: return QColor(0xFFEA4335u);
    case Color::Success: return QColor(0xFF15A05Fu);                  // green of "available" lines
    case Color::FieldError: return QColor(0xFFD24444u);               // red of dialog error lines and boxes
    case Color::RuleMet: return QColor(0xFF15C47Eu);                  // green mark of a met password rule
    case Color::RuleUnmet: return QColor(0xFFE6E9EEu);                // light grey mark of an unmet rule
    case Color::MutedFill: return QColor(0xFFF2F4F7u);                // light grey tiles in dialogs
    case Color::PreviewBg: return QColor(0xFFF2F4F7u);                // login preview pane
    case Color::PreviewBarOnDark: return QColor::fromRgba(0x59FFFFFFu); // 35 % white bars on the dark preview row
    case Color::Transparent: return QColor::fromRgba(0x00000000u);      // flat buttons
    case Color::BillingDialogBg: return QColor(0xFF111827u);          // billing dialog card
    case Color::BillingMutedOnDark: return QColor(0xFF94A3B8u);       // slate text on it
    case Color::BillingAccent: return QColor(0xFF55D6D2u);            // teal of the chosen plan
    case Color::BillingCardBg: return QColor(0xFF172236u);            // plan card not chosen
    case Color::BillingCardStroke: return QColor(0xFF334155u);        // its border, rules on the dark card
    case Color::BillingButtonFill: return QColor(0xFF171A20u);        // filled billing button
    case Color::BillingDanger: return QColor(0xFFD24444u);            // danger billing label, refund button
    case Color::BillingDangerStroke: return QColor(0xFFE6A2A2u);      // danger billing border
    case Color::PaidTagText: return QColor(0xFF157347u);              // "유료" tag
    case Color::PaidTagBg: return QColor(0xFFE8F5EEu);
    case Color::TrialTagText: return QColor(0xFF7D35DFu);             // "체험" tag
    case Color::TrialTagBg: return QColor(0xFFF0E9FFu);
    case Color::SidebarBg: return QColor(0xFF101217u);                  // sidebar column
    case Color::SidebarText: return QColor(0xFFC9CED6u);                // navigation labels
    case Color::SidebarMuted: return QColor(0xFF8D95A1u);               // counts, metric labels, details
    case Color::SidebarAccent: return QColor(0xFFB79CFFu);              // plan label, membership link
    case Color::SidebarHairline: return QColor::fromRgba(0x1FFFFFFFu);  // 12 % white lines
    case Color::FaintWhite: return QColor::fromRgba(0x14FFFFFFu);       // 8 % white fills on dark
    case Color::Teal: return QColor(0xFF2EC4B6u);                       // usage bars, notice button
    case Color::UsageTrack: return QColor(0xFF2A313Cu);                 // bar track
    case Color::NoticeBg: return QColor(0xFF1C2129u);                   // free-benefit notice box
    case Color::DeletionBg: return QColor(0xFF3A1518u);                 // data-deletion box
    case Color::DeletionIcon: return QColor(0xFFFF5A5Fu);
    case Color::DeletionText: return QColor(0xFFFFB3B5u);
    case Color::WorkspaceBg: return QColor(0xFFF4F6F9u);                // recordings section background
    case Color::CardShadow: return QColor(0, 0, 0, 18);                 // 7 % black under the suggestion cards
    case Color::SubtitleOnDark: return QColor(0xFFB9BFC8u);             // subtitle on a selected card
    case Color::DetailBorder: return QColor(0xFFDFE3E8u);               // recording detail card outline
    case Color::DetailPillText: return QColor(0xFF267142u);             // its status pill
    case Color::DetailPillBg: return QColor(0xFFEAF4EEu);
    case Color::PlayerStripBg: return QColor(0xFF171A20u);              // the player strip
    case Color::PlayerTime: return QColor(0xFFC9CED6u);                 // times and speed on it
    case Color::WavePlayed: return QColor(0xFF58D2BDu);                 // waveform: played bars
    case Color::WaveUnplayed: return QColor(0xFF566171u);               // waveform: bars to come
    case Color::RegenNoticeBg: return QColor(0xFFFFF7E0u);              // regenerate bar: switched-template notice
    case Color::RegenNoticeText: return QColor(0xFF8A5A00u);
    case Color::RegenAccent: return QColor(0xFF2F6FEDu);                // picked template chip, "다시 만들기"
    case Color::RegenAccentTint: return QColor(0xFFEFF3FFu);
    case Color::RegenAccentHover: return QColor::fromRgba(0x1FFFFFFFu); // 12 % white over the blue
    case Color::RegenAccentPressed: return QColor::fromRgba(0x14000000u); // 8 % black
    case Color::BookResultBg: return QColor(0xFFF3F6FAu);               // expanded recording book: result page
    case Color::DayMarkedBg: return QColor(0xFFE6EDF6u);                // calendar day with recordings
    case Color::DotOnDark: return QColor(0xFF3BE3CBu);                  // dot on the selected day
    case Color::DotOnLight: return QColor(0xFF0E8A7Cu);                 // dot on other marked days
    case Color::OutsideMonthDay: return QColor(0xFFC3C8CFu);            // days of the neighbouring month
    case Color::LegalBg: return QColor(0xFFF5F6F8u);                    // legal book ground
    case Color::PillGreenText: return QColor(0xFF157347u);              // green pill text
    case Color::PillGreenBg: return QColor(0xFFE8F5EEu);                // green pill fill
    case Color::PageShade: return QColor::fromRgba(0x14000000u);        // 8 % black at a page's spine edge
    case Color::PillGreyText: return QColor(0xFF68707Du);               // grey pill text
    case Color::PillGreyBg: return QColor(0xFFEEF1F4u);                 // grey pill fill
    case Color::SubCardBg: return QColor(0xFFFBFCFDu);                  // settings sub-card
    case Color::SubCardBorder: return QColor(0xFFDFE3E8u);
    case Color::SmallDangerLabel: return QColor(0xFFB02A2Au);           // small danger button
    case Color::SmallDangerBorder: return QColor(0xFFF0D2D2u);
    case Color::StorageTrack: return QColor(0xFFE2E6ECu);               // settings storage bar track
    case Color::FocusRing: return QColor::fromRgba(0xFF3D7BF2u);        // keyboard focus ring of buttons
    case Color::ScrollThumb: return QColor::fromRgba(0x33171A20u);      // 20 % near-black on white cards
    case Color::ScrollThumbHover: return QColor::fromRgba(0x59171A20u); // 35 % near-black
    case Color::ScrollThumbOnDark: return QColor::fromRgba(0x40FFFFFFu);      // 25 % white on dark cards
    case Color::ScrollThumbOnDarkHover: return QColor::fromRgba(0x6BFFFFFFu); // 42 % white
    case Color::PickerAccent: return QColor::fromRgba(0xFF2F6BEAu);     // template picker: chosen, selected
    case Color::PickerTint: return QColor::fromRgba(0xFFEEF3FDu);       // template picker: selected row
    case Color::AdminIconInert: return QColor(0xFFC4CAD3u);             // directory: refresh while loading
    case Color::AdminRowSelected: return QColor(0xFFEFF6FFu);           // directory: the selected row
    case Color::AdminHeadBg: return QColor(0xFFF5F7F9u);                // directory: column heads, value boxes
    case Color::AdminGreen: return QColor(0xFF157347u);                 // directory: active, within quota, done
    case Color::AdminGrey: return QColor(0xFF7A808Bu);                  // directory: other statuses
    case Color::AdminRed: return QColor(0xFFC0392Bu);                   // directory: alarms and their badges
    case Color::AdminRedBg: return QColor(0xFFFDECEAu);
    case Color::AdminAmber: return QColor(0xFFB58105u);                 // directory: refunds, service counts
    case Color::AdminAmberBg: return QColor(0xFFFFF6E0u);
    case Color::AdminNeutralBadgeBg: return QColor(0xFFEFF1F4u);        // directory: an unused past device
    case Color::AdminBarTrack: return QColor(0xFFEDEFF2u);              // directory: storage bar track
    case Color::AdminDeviceBg: return QColor(0xFFF8FAFCu);              // directory: a current device's card
    case Color::AdminDeviceBorder: return QColor(0xFFE6E9EEu);
    case Color::AdminPastDeviceBg: return QColor(0xFFFAFAFAu);          // directory: a past device's card
    case Color::AdminPastDeviceBorder: return QColor(0xFFE0E2E6u);
    case Color::AdminPastSerial: return QColor(0xFF4A5058u);
    case Color::ChatGptDot: return QColor(0xFF10A37Fu);                 // AI-connect guide: ChatGPT
    case Color::ClaudeDot: return QColor(0xFFD97757u);                  // AI-connect guide: Claude
    case Color::SwitchTrack: return QColor(0xFFEEF1F4u);                // chatbot switch track
    case Color::SwitchShadow: return QColor::fromRgba(0x26101820u);     // the raised tab's shadow
    case Color::VideoBg: return QColor(0xFF0E1014u);                    // behind the guide video
    case Color::VideoFinishScrim: return QColor::fromRgba(0x9E000000u); // finished video: black at 62 %
    case Color::OnVideo: return QColor(0xFFFFFFFFu);                    // on the dark video area
    case Color::ImageBackdrop: return QColor::fromRgba(0xDE000000u);    // full-screen picture: black at 87 %
    case Color::PreviewBarrier: return QColor::fromRgba(0x9E000000u);   // report's full preview: black at 62 %
    case Color::ImagePanel: return QColor(0xFF000000u);                 // its black panel
    case Color::RoundButtonDark: return QColor::fromRgba(0xB8171A20u);  // 72 % near-black over a picture
    case Color::RoundButtonDarkHover: return QColor::fromRgba(0xE6171A20u);
    case Color::RoundButtonLight: return QColor::fromRgba(0xE0FFFFFFu); // 88 % white over a dark picture
    case Color::RoundButtonLightHover: return QColor(0xFFFFFFFFu);
    case Color::SummaryAction: return QColor(0xFF00897Bu);              // summary: to-dos, actions, next
    case Color::SummaryDecision: return QColor(0xFF1E88E5u);            // decisions, agreements
    case Color::SummaryKey: return QColor(0xFF7B4DFFu);                 // key points, summaries, overviews
    case Color::SummarySchedule: return QColor(0xFFF4511Eu);            // schedules, dates
    case Color::SummaryFigures: return QColor(0xFF5C6BC0u);             // figures
    case Color::SummaryPeople: return QColor(0xFF00ACC1u);              // participants, speakers
    case Color::SummaryKeyword: return QColor(0xFF43A047u);             // keywords, tags
    case Color::SummaryMood: return QColor(0xFFF9A825u);                // mood, feelings
    case Color::SummaryIssue: return QColor(0xFFE53935u);               // disagreements, risks, problems
    case Color::SummaryHighlight: return QColor(0xFF8E24AAu);           // highlights, quotes
    case Color::SummaryNotes: return QColor(0xFF546E7Au);               // any other section
    case Color::CheckDoneText: return QColor(0xFFA9ADB4u);              // a ticked action's text and strike
    case Color::CheckBoxBorder: return QColor(0xFFBFC3C9u);             // an unticked action's box
    case Color::MindmapBranch0: return QColor(0xFFE53935u);             // mind-map branches, in order
    case Color::MindmapBranch1: return QColor(0xFF00897Bu);
    case Color::MindmapBranch2: return QColor(0xFF1E88E5u);
    case Color::MindmapBranch3: return QColor(0xFF43A047u);
    case Color::MindmapBranch4: return QColor(0xFFF9A825u);
    case Color::MindmapBranch5: return QColor(0xFF8E24AAu);
    case Color::MindmapBranch6: return QColor(0xFFF4511Eu);
    case Color::MindmapBranch7: return QColor(0xFF5C6BC0u);
    case Color::MindmapBranch8: return QColor(0xFF00ACC1u);
    case Color::MindmapBranch9: return QColor(0xFF7CB342u);
    case Color::ToggleSelectedIcon: return QColor(0xFF2F6BEAu);         // the chosen mind-map form's icon
    case Color::Speaker0: return QColor(0xFF2F6FEDu);                   // speakers, by first appearance mod 8
    case Color::Speaker1: return QColor(0xFF00A37Au);
    case Color::Speaker2: return QColor(0xFF8E44C7u);
    case Color::Speaker3: return QColor(0xFFE8833Au);
    case Color::Speaker4: return QColor(0xFF16A0B8u);
    case Color::Speaker5: return QColor(0xFFD64562u);
    case Color::Speaker6: return QColor(0xFF6C7BD6u);
    case Color::Speaker7: return QColor(0xFF4CA64Cu);
    case Color::SpeakerUnknown: return QColor(0xFF6B7280u);             // a speaker outside the roster
    case Color::LinePlayingBorder: return QColor(0xFF58D2BDu);          // the playing line's outline and fill
    case Color::LinePlayingBg: return QColor(0xFFEAFBF7u);
    case Color::LineBg: return QColor(0xFFFBFCFDu);                     // the other lines' fill
    case Color::TranscriptAccent: return QColor(0xFF2F6FEDu);           // undo chip, add chips, counter, merge frame
    case Color::UndoChipBg: return QColor(0xFFEFF3FFu);
    case Color::UndoChipBorder: return QColor(0xFF9DBDF7u);
    case Color::HitText: return QColor(0xFF1F2937u);                    // search matches
    case Color::HitActiveBg: return QColor(0xFFFFD54Fu);
    case Color::HitBg: return QColor(0xFFFFF3B0u);
    case Color::SearchNoHit: return QColor(0xFFB0453Cu);                // "없음"
    case Color::MergeTargetBg: return QColor::fromRgba(0x142F6FEDu);    // 8 % accent under a merge target
    case Color::SpeakerHiddenBorder: return QColor(0xFFD8DCE2u);        // a hidden speaker's chip
    case Color::RosterBg: return QColor(0xFFF7F9FCu);                   // the speaker card
    case Color::NoteAccent: return QColor(0xFF0E9384u);                 // AI notes: teal marks and the period line
    case Color::NoteAccentTint: return QColor(0xFFE2F5F2u);             // days inside a range, the theme box
    case Color::NoteBlockText: return QColor(0xFFE0561Fu);              // the closed creation gate's line
    case Color::NoteBlockBg: return QColor(0xFFFFF2EDu);
    case Color::NoteBlockStroke: return QColor(0xFFF8D2C4u);
    case Color::NoteHintPill: return QColor::fromRgba(0xA6171A20u);     // 65 % near-black under white text
    }
    return {};
}

QStringList fontFamilies()
{
    return {QStringLiteral("Segoe UI"), QStringLiteral("NanumGothic")};
}

QFont TextStyle::font() const
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return f;
}

} // namespace theme
