/*
 * Writes the window layout and display choices to the settings. Column widths are read by logical
 * column, so entry n of the stored list belongs to QSO field n even if columns were moved on
 * screen.
 */
#include "session/Preferences.h"
#include "app/Quillontrabeck.h"
#include "ui_window.h"

#include <QHeaderView>

void Quillontrabeck::UI_Helper_savewindowgeometry()
{
    settings->setValue(prefkeys::Geometry, saveGeometry());
    settings->setValue(prefkeys::WindowState, saveState());
    settings->setValue(prefkeys::AppFontsize, appFontsize);
    QVariantList widths;
    for (int column = 0; column < qso::FieldCount; ++column)
        widths.append(ui->treeWidget->header()->sectionSize(column));
    settings->setValue(prefkeys::HeaderWidths, widths);
    settings->setValue(prefkeys::StatsColumns, statstable_exch_columns);
    settings->setValue(prefkeys::RstDirectEntry, RST_directentry);
}
