#pragma once

class QColor;
class QPainter;
class QRectF;

// The app's line icons, each drawn on one 24 x 24 grid and scaled to the box it is given, so an icon looks the
// same at every size and beside every other icon.
class Icons
{
public:
    enum class Icon {
        Mail,        // envelope: e-mail fields, the sent-mail tile
        Lock,        // padlock: password fields
        Close,       // a cross: a dialog's close button
        Back,        // an arrow to the left
        Warning,     // a circled "!": error boxes
        Check,       // a tick: agreements and met rules
        Eye,         // the password toggle while the password is hidden
        EyeCrossed,  // the password toggle while it is shown
        Keyboard,    // the Hangul input warning of password fields
        Camera,      // changing the profile picture
        Person,      // an avatar without a picture
        Update,      // a device with a downward arrow: the forced update
        SignOut,     // a door with an arrow leaving it: the sidebar's sign-out
        ChevronLeft, // month navigation
        ChevronRight,// month navigation, and the trailing arrow of a navigation item
        Bin,         // deleting a recording
        Refresh,     // a circling arrow: reloading a list, trying again
        Search,      // a magnifier: search boxes
        QrCode,      // a square code: a device's serial number
        PersonSearch,// a person beside a magnifier: nobody chosen in a directory yet
        Play,        // a filled triangle: starting a video
        Pause,       // two bars: pausing it
        Replay,      // a circular arrow: watching it again
        Phone,       // a handset with its screen: what is done in the mobile app
        Gift,        // a wrapped box with its bow: a reward
        // the looks of the summary's section cards
        CheckCircle,   // a tick in a ring: to-dos and actions
        Gavel,         // a judge's hammer: decisions and agreements
        Sparkles,      // two four-pointed stars: key points and overviews
        CalendarEvent, // a calendar page with one day marked: dates and schedules
        Numbers,       // a number sign: figures
        Group,         // two people: participants and speakers
        Tag,           // a luggage tag: keywords and tags
        Mood,          // a smiling face: mood and feelings
        ErrorReport,   // an octagon with "!": disagreements, risks, problems
        Quote,         // a pair of quotation marks: highlights and quotes
        Notes,         // a page with lines: any other section, and a document (the report dialog's header)
        // AI results and pictures
        Subtitles,     // a screen with caption lines: transcripts
        Tree,          // three boxes joined as a hierarchy: mind maps, the structure view
        Image,         // a framed landscape: a picture
        Fullscreen,    // four corners pointing out: show full screen
        Plus,          // zoom in
        Minus,         // zoom out
        Focus,         // corners round a dot: back to the first view
        // the transcript
        Pencil,        // editing a line, renaming a speaker
        Undo,          // an arrow curving back: undoing a merge
        Merge,         // two arrows joining into one: merging lines
        ChevronDown,   // a small downward chevron: a choice that opens a list
        ArrowUp,       // the previous search hit
        ArrowDown,     // the next search hit
    };

    Icons() = delete;

    /// Draws icon in color into box; the painter is left as it was.
    static void paint(QPainter &p, Icon icon, const QRectF &box, const QColor &color);
};
