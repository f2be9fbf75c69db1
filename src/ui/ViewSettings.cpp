/*
 * Turns a font-size level, held as text from "4" to "7", into style sheets and point sizes, and
 * builds the German texts of two message boxes. The functions share no changing state and touch no
 * widget, so applying a result is up to the caller. An unknown level is not an error: it gives an
 * empty sheet or 0. Fitting a text to its room works by measuring it at falling sizes with the
 * same routine that callers can use to measure it themselves.
 */
#include "ui/ViewSettings.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>

namespace view {

namespace {
// Point sizes of one widget class at levels 4, 6 and 7. Level 5 has no column because
// windowStyleSheet answers it before reading the table. The leading dot of a selector matches that
// exact class, so subclasses are not resized by its rule.
struct SizeRule {
    const char *selector;
    int small, big, giant;
};
// A button's caption is a command, not something to read across the room: from
// "Groß" on it keeps one size, which leaves the entry tab room for its fields.
const SizeRule SizeRules[] = {
    {".QLabel", 8, 14, 16},       {".QTreeWidget", 8, 18, 24}, {".QLineEdit", 10, 24, 28},
    {".QCheckBox", 10, 18, 26},   {".QPushButton", 10, 18, 18}, {".QListWidget", 8, 18, 26},
    {".QMenuBar", 8, 14, 16},     {".QMenu", 8, 14, 16},        {".QTableWidget", 9, 11, 12},
    {".QListView", 9, 14, 18},    {".QSpinBox", 10, 22, 28},    {".QDateEdit", 10, 18, 26},
    {".QComboBox", 10, 18, 28},
};
} // namespace

QString windowStyleSheet(const QString &level)
{
    if (level == QLatin1String("5"))
        return QStringLiteral(".QMenu{ font-size: 10pt;}");
    // Must come before the choice below, whose last branch would give any unknown level the giant
    // sizes.
    if (level != QLatin1String("4") && level != QLatin1String("6") && level != QLatin1String("7"))
        return QString();
    QStringList rules;
    for (const SizeRule &rule : SizeRules) {
        // At level 6 the QLineEdit row takes its middle number and becomes ".QLineEdit{ font-size:
        // 24pt;}".
        const int points = level == QLatin1String("4") ? rule.small : level == QLatin1String("6") ? rule.big : rule.giant;
        rules << QStringLiteral("%1{ font-size: %2pt;}").arg(QLatin1String(rule.selector)).arg(points);
    }
    return rules.join(QLatin1Char('\n'));
}

int clockLabelPoints(const QString &level)
{
    static const QStringList levels{"4", "5", "6", "7"};
    static const int points[] = {20, 30, 40, 60};
    // The two arrays are matched by position: "6" is at index 2 and gives 40. An unknown level
    // gives -1, which must be caught before the array is read.
    const int index = int(levels.indexOf(level));
    return index < 0 ? 0 : points[index];
}

int multiCallCaptionPoints(const QString &level)
{
    if (level == QLatin1String("4"))
        return 8;
    if (level == QLatin1String("6") || level == QLatin1String("7"))
        return 12;
    // Level 5 ends here together with the unknown levels.
    return 0;
}

QString labelStyleSheet(int points)
{
    return QStringLiteral("QLabel { font-size: %1pt;}").arg(points);
}

QString cwDockStyleSheet(const QString &level)
{
    if (level != QLatin1String("6") && level != QLatin1String("7"))
        return QString();
    // the F keys are pressed on the keyboard; their buttons only need to be read
    constexpr int Points = 14;
    QStringList rules;
    // Set on the dock itself, these rules win over the window's, since Qt prefers the sheet of the
    // nearer widget: a spin box drops from 22 or 28 to 14 points.
    for (const char *selector : {".QPushButton", ".QSpinBox", ".QComboBox", ".QLineEdit", ".QLabel"})
        rules << QStringLiteral("%1{ font-size: %2pt;}").arg(QLatin1String(selector)).arg(Points);
    return rules.join(QLatin1Char('\n'));
}

QSize textSize(QFont font, int points, const QString &text, int flags)
{
    font.setPointSize(points);
    // laid out as a label draws it, line spacing included
    return QFontMetrics(font).boundingRect(QRect(0, 0, 0xffff, 0xffff), flags, text).size();
}

int fittingPoints(QFont font, const QString &text, QSize room, int flags, int maxPoints, int minPoints)
{
    int points = maxPoints;
    // The lower limit is returned without being measured, so at minPoints the text may still be
    // larger than the room. If maxPoints is not above minPoints, the loop does not run and
    // maxPoints comes back.
    for (; points > minPoints; --points) {
        const QSize need = textSize(font, points, text, flags);
        if (need.width() <= room.width() && need.height() <= room.height())
            break;
    }
    return points;
}

QString shortcutListText()
{
    const QStringList lines{
        "Alt + W: Löschen der aktuellen QSO Eingabe (Wipe)",
        "Strg + S: Speichern",
        "Leertaste: Zwischen Rufzeichen und Bezirk/Exchange wechseln",
        "Enter: QSO Loggen",
        "Strg + O: Operatorliste durchschalten",
        "Strg + B: Bänderliste durchschalten",
        "Strg + M: Modi durchschalten",
        "Bindestrich - anstatt des Schrägstriches / Slash",
        "---- CW Tastenkürzel ----",
        "# Zwischen Run und SnP Makros umschalten",
        "F1 – F7:  CW Makro geben",
        "Bild-Auf: CW WPM schneller",
        "Bild-Runter:  WPM langsamer",
        "Einfügen:  Wie Enter jedoch wird eine definiertes CW Makro geschickt",
    };
    QString text = QStringLiteral("Folgende Kürzel können genutzt werden: ");
    const QString indent(17, QLatin1Char(' '));
    for (int i = 0; i < lines.size(); ++i) {
        // every line under the heading carries the same indent, the first one too
        text += QLatin1Char('\n') + indent + lines.at(i);
        if (i + 1 < lines.size())
            text += QLatin1Char(' ');
    }
    return text;
}

bool isProblematicSession(const QString &sessionType)
{
    // Upper-casing makes "x11" pass as well; an empty session type counts as problematic.
    return sessionType.toUpper() != QLatin1String("X11");
}

QString windowSystemWarningText(const QString &sessionType)
{
    // Long runs of blanks, not line breaks, part the sentences, so the box showing the text
    // decides where they wrap.
    return QStringLiteral("Es wurde \n %1 \n als Window compositor detektiert.").arg(sessionType.toUpper())
           + QString(89, QLatin1Char(' '))
           + QStringLiteral("Abdocken von Fenstern führt zu Problemen. Es wird empfohlen auf X11 zu wechsel.")
           + QString(88, QLatin1Char(' ')) + QStringLiteral("Siehe Handbuch!");
}

} // namespace view
