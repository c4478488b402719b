/*
 * Builds one action item from three texts, each read independently of the others.
 */
#include "features/workspace/domain/DesktopAiNoteAction.h"

DesktopAiNoteAction DesktopAiNoteAction::fromJson(const json::Json &map)
{
    return DesktopAiNoteAction(json::textAt(map, "who"), json::textAt(map, "task"), json::textAt(map, "due"));
}
