#pragma once

#include <QString>

// The view rules that need no widget: font-size style sheets, the shortcut list
// and the window-system warning.
namespace view {

// The window's style sheet for a font-size level "4" to "7"; an empty result for
// any other level means "leave the style sheets as they are".
QString windowStyleSheet(const QString &level);

// Point size of the clock and of the own-exchange label at a level, 0 for an unknown level.
int clockLabelPoints(const QString &level);
// Point size of the multiplier-call caption; 0 means "keep its style sheet".
int multiCallCaptionPoints(const QString &level);
QString labelStyleSheet(int points);

// The text of the "Tastaturkürzel" box.
QString shortcutListText();

// Whether the session type needs the warning (anything but X11), and its text.
bool isProblematicSession(const QString &sessionType);
QString windowSystemWarningText(const QString &sessionType);

} // namespace view
