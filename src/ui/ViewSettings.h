#pragma once

#include <QFont>
#include <QSize>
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
// The CW dock's own rules: from "Groß" on its keys and speed controls keep one
// moderate size, so the dock row along the top stays low enough for the QSO
// list, the entry tab and the statistics below it. Empty below "Groß": the dock
// follows the window's rules.
QString cwDockStyleSheet(const QString &level);

// The two big displays, the clock and the own exchange, take their level's size
// at most and shrink to the room they get: the largest point size from
// `minPoints` up to `maxPoints` at which `text`, in `font`'s family and weight
// and laid out with the alignment `flags`, fits `room`.
int fittingPoints(QFont font, const QString &text, QSize room, int flags, int maxPoints, int minPoints);
// The room `text` takes in `font`'s family and weight at `points`.
QSize textSize(QFont font, int points, const QString &text, int flags);

// The text of the "Tastaturkürzel" box.
QString shortcutListText();

// Whether the session type needs the warning (anything but X11), and its text.
bool isProblematicSession(const QString &sessionType);
QString windowSystemWarningText(const QString &sessionType);

} // namespace view
