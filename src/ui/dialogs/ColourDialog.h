#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

class QPushButton;

// Lets the operator change the three band colours shared by the map and the
// statistics tables: "Band 1" (group 80), "Band 2" (group 40) and "Beide".
// Works on its own copy of the list; the caller reads colours() after OK.
class Dialog_Set_Colours : public QDialog {
    Q_OBJECT
public:
    explicit Dialog_Set_Colours(const QStringList &colours, QWidget *parent = nullptr);

    // The three colours as #RRGGBB.
    QStringList colours() const { return m_colours; }

    // Stores a chosen colour (upper-case #RRGGBB) and recolours the buttons;
    // an invalid colour changes nothing.
    void setColour(int index, const QColor &colour);

    // The button of colour `index` (0 to 2).
    QPushButton *colourButton(int index) const;

private:
    // Opens the colour picker for colour `index`; a cancelled picker changes nothing.
    void pickColour(int index);
    void colourButtons();

    QStringList m_colours;
    QPushButton *m_buttons[3] = {};
};
