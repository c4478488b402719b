/*
 * Shows a one-button message in the overlay over the owner's window and resumes its caller once it
 * is closed; without an overlay it ends at once, showing nothing.
 */
#include "features/workspace/presentation/widgets/notes/NoteMessageDialog.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

QCoro::Task<> showNoteMessageDialog(QWidget *owner, QString title, QString text)
{
    OverlayHost *overlay = OverlayHost::of(owner);
    if (!overlay)
        co_return;
    auto *dialog = new DialogCard(title, text);
    dialog->addButton(notes_texts::ok(), DialogCard::ButtonKind::Filled, true);
    (void)co_await overlay->ask<bool>(dialog, owner);
}
