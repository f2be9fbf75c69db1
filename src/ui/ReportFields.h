#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// The sent and received report of a tab, each as a selector and as a text
// field; the direct-entry setting decides which of the two is shown.
namespace reportfields {

struct Widgets {
    QComboBox *sentList;
    QComboBox *receivedList;
    QLineEdit *sentField;
    QLineEdit *receivedField;
};

// Fills both selectors with the reports of the mode within the contest's range
// and presets both fields with "59" or "599".
void fillForMode(const Widgets &widgets, int minRst, int maxRst, const QString &mode);
// Shows the text fields for direct entry, otherwise the selectors.
void showDirectEntry(const Widgets &widgets, bool direct);

} // namespace reportfields
