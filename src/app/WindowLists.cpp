/*
 * Loads the known call signs and the contest's exchange list into the tables used while typing.
 */
#include "app/Quillontrabeck.h"

#include <QDir>
#include <QMessageBox>

void Quillontrabeck::startup_load_oecalls()
{
    const contest::CallListResult loaded = contest::loadCallList(defaultSavefolder, appdir);
    knownoecalls = loaded.list;
    multicalls = loaded.list.multiCalls;
    // The index is built from the list just stored, so it has to be rebuilt whenever knownoecalls
    // is replaced.
    knownCallIndex.rebuild(knownoecalls.calls);
}

void Quillontrabeck::startup_load_defaultdistricts()
{
    const contest::ExchangeListResult loaded = contest::loadExchangeList(execfilename);
    oedistrictsdict = loaded.table;
    // Derived from the table, so both must change together.
    districtlist = oedistrictsdict.codes();
    if (loaded.problems.isEmpty())
        return;
    // a damaged list silently drops exchanges: the operator must know which file to mend
    auto *box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Austauschliste fehlerhaft"),
        QStringLiteral("Die Liste %1 konnte nicht vollständig gelesen werden:\n%2\n\nEs gelten nur die %3 "
                       "Einträge, die gelesen werden konnten.")
            .arg(QDir::toNativeSeparators(execfilename), loaded.problems.join(QLatin1Char('\n')))
            .arg(districtlist.size()),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("exchangeListProblem"));
    // The box deletes itself when closed; open() returns at once, so startup does not wait.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
