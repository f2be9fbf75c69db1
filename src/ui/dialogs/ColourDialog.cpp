/*
 * Shows three buttons painted in the current colours and lets a click replace one of them.
 * m_colours is the single source: setColour changes it and colourButtons repaints from it, so the
 * list and the buttons stay in step. The colour picker's result takes the same path and gets the
 * same check.
 */
#include "ui/dialogs/ColourDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList DefaultColours{QStringLiteral("#80FFFF"), QStringLiteral("#AAFF80"),
                                 QStringLiteral("#F38C8C")};
}

Dialog_Set_Colours::Dialog_Set_Colours(const QStringList &colours, QWidget *parent)
    : QDialog(parent)
    , m_colours(colours)
{
    setObjectName(QStringLiteral("Dialog_Set_Colours"));
    setWindowTitle(QStringLiteral("Farben für Karte und Statistik definieren"));
    setModal(true);
    // Pads by position, so a list with one colour gets the second and third defaults. The code
    // below reads indexes 0 to 2 unchecked and needs at least three entries.
    while (m_colours.size() < 3)
        m_colours.append(DefaultColours.at(m_colours.size()));

    auto *layout = new QVBoxLayout(this);
    const QStringList texts{QStringLiteral("Band 1"), QStringLiteral("Band 2"), QStringLiteral("Beide")};
    for (int index = 0; index < 3; ++index) {
        m_buttons[index] = new QPushButton(texts.at(index), this);
        m_buttons[index]->setObjectName(QStringLiteral("pushButton_Colour%1").arg(index + 1));
        // Keeps Return from opening a colour picker when a colour button has the focus.
        m_buttons[index]->setAutoDefault(false);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(m_buttons[index], &QPushButton::clicked, this, [this, index] { pickColour(index); });
        layout->addWidget(m_buttons[index]);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    colourButtons();
}

void Dialog_Set_Colours::setColour(int index, const QColor &colour)
{
    // A cancelled picker returns an invalid colour, which is dropped here.
    if (index < 0 || index >= 3 || !colour.isValid())
        return;
    // name() gives lower-case digits without alpha, hence the upper-casing.
    m_colours[index] = colour.name(QColor::HexRgb).toUpper();
    colourButtons();
}

QPushButton *Dialog_Set_Colours::colourButton(int index) const
{
    return index >= 0 && index < 3 ? m_buttons[index] : nullptr;
}

void Dialog_Set_Colours::pickColour(int index)
{
    // the defaults stay at hand as custom colours, so the operator can always go back
    for (int i = 0; i < 3; ++i)
        QColorDialog::setCustomColor(i, QColor(DefaultColours.at(i)));
    const QColor chosen = QColorDialog::getColor(QColor(m_colours.at(index)), this);
    setColour(index, chosen);
}

void Dialog_Set_Colours::colourButtons()
{
    for (int index = 0; index < 3; ++index)
        m_buttons[index]->setStyleSheet(
            QStringLiteral("QPushButton {background : %1}").arg(m_colours.at(index)));
}
