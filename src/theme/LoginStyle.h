#pragma once

#include "theme/WidgetStyle.h"

// Metrics and text styles of the login screen, in design pixels of the 1450 x 890 canvas.
namespace theme::login {

// The card: the form panel on the left, the preview pane filling the rest.
inline constexpr int PanelWidth = 640;
inline constexpr int PanelPaddingLeft = 64;   // the form column starts here; the heading may run past its width
inline constexpr int FormWidth = 480;         // fields, buttons and the link row

// The brand mark, as the workspace sidebar also shows it.
inline constexpr double BrandLogoSize = 54;
inline constexpr double BrandTitleSize = 24;

// Vertical rhythm of the form column, top to bottom.
inline constexpr int BrandToHeading = 40;
inline constexpr int HeadingToLead = 16;
inline constexpr int LeadToFields = 36;
inline constexpr int FieldGap = 12;
inline constexpr int FieldsToButton = 20;
inline constexpr int ButtonToProviders = 12;
inline constexpr int ProviderGap = 12;        // between the Google and Apple buttons
inline constexpr int ProvidersToLinks = 20;
inline constexpr int LinkPaddingV = 4;        // the links' clickable band above and below the label

// Preview pane.
inline constexpr int PreviewPaddingH = 64;
inline constexpr int PreviewCardPadding = 28;
inline constexpr int PreviewCardTitleToText = 8;
inline constexpr int PreviewCardTextToMini = 20;
inline constexpr int PreviewCardToFeatures = 20;
inline constexpr int MiniHeight = 236;
inline constexpr int MiniGap = 14;            // between the two mini panels, and between feature tiles
inline constexpr int MiniLeftStretch = 3;     // the mini panels share the width 3 to 5
inline constexpr int MiniRightStretch = 5;
inline constexpr int MiniPadding = 14;
inline constexpr int MiniCaptionGap = 12;     // caption to the first row
inline constexpr int MiniRowGap = 8;
inline constexpr int MiniRadius = 12;
inline constexpr int PreviewLineHeight = 46;
inline constexpr int PreviewLinePadding = 10;
inline constexpr int PreviewLineRadius = 10;
inline constexpr int PreviewBarHeight = 8;
inline constexpr int PreviewBarGap = 8;
inline constexpr int PreviewBarRadius = 4;
inline constexpr double PreviewBarLong = 0.78;   // bar widths as a share of the row's inner width
inline constexpr double PreviewBarShort = 0.46;
inline constexpr int NoteSectionPaddingH = 12;
inline constexpr int NoteSectionPaddingV = 8;
inline constexpr int NoteSectionTitleToText = 4;
inline constexpr int NoteSectionRadius = 10;
inline constexpr int FeatureTilePadding = 18;
inline constexpr int FeatureTileTitleToText = 6;
inline constexpr int FeatureTileRadius = 14;

// The preview's boxes: white or, for the selected row, near-black, each with a hairline.
inline constexpr CardStyle PreviewLineBox{.stroke = Color::Stroke, .radius = PreviewLineRadius};
inline constexpr CardStyle SelectedPreviewLineBox{.fill = Color::Primary, .stroke = Color::Primary,
                                                  .radius = PreviewLineRadius};
inline constexpr CardStyle NoteSectionBox{.stroke = Color::Stroke, .radius = NoteSectionRadius};
inline constexpr CardStyle MiniBox{.fill = Color::FieldBg, .stroke = Color::Stroke, .radius = MiniRadius};
inline constexpr CardStyle FeatureTileBox{.stroke = Color::Stroke, .radius = FeatureTileRadius};

inline constexpr TextStyle PreviewCardTitle{22, 800, 1.3, Color::Heading};
inline constexpr TextStyle PreviewCardText{14, 600, 1.55, Color::Body};
inline constexpr TextStyle MiniCaption{13, 800, 1.3, Color::Heading};
inline constexpr TextStyle NoteTitle{12, 800, 1.3, Color::Heading};
inline constexpr TextStyle NoteText{11, 600, 1.4, Color::Body};
inline constexpr TextStyle FeatureTitle{20, 900, 1.25, Color::Heading};
inline constexpr TextStyle FeatureText{13, 600, 1.4, Color::Body};

} // namespace theme::login
